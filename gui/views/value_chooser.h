#pragma once

#include <QComboBox>
#include <QStringList>

namespace kelmora::gui {

/// The chooser that lies over a value cell. The arrow keys and first letters only show a value;
/// Enter, Tab, the drop-down and leaving the chooser commit it.
class CGfxInCombo : public QComboBox {
    Q_OBJECT

public:
    CGfxInCombo(QStringList values, QWidget* parent);

    /// Shows the cell's text, which need not be one of the values, and forgets what was not committed.
    void Open(const QString& text);
    void Commit();

signals:
    void Committed(const QString& text);
    void RowMoveRequested(bool forwards);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void SelectChoice(qsizetype index);
    void FindFirstChar(QChar character);

    QStringList values_;  ///< In the order of the keys; the drop-down has them sorted.
    QString openingText_;
};

}  // namespace kelmora::gui
