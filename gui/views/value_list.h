#pragma once

#include <QTreeWidget>

namespace kelmora::gui {

class CGfxInCombo;

/// Names with their values; the value of the current row is changed in place, with a chooser.
class CValueListCtrl : public QTreeWidget {
    Q_OBJECT

public:
    explicit CValueListCtrl(QWidget* parent = nullptr);

    /// Returns the new row.
    int AddRow(const QString& name, const QStringList& allowedValues);
    /// An empty row that is never selected.
    void AddSeparator();
    void SetValue(int row, const QString& value);

    /// Commits the value that the chooser shows.
    void EndInPlaceEdit();

signals:
    void ValueChosen(int row, const QString& value);
    /// Tab has moved past the last row, or Shift+Tab past the first.
    void NavigationLeft();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class ChooserDelegate;

    [[nodiscard]] CGfxInCombo* Chooser() const;
    void ShowValueCombo(QTreeWidgetItem* row);
    void MoveRow(bool forwards);

    QTreeWidgetItem* chooserRow_ = nullptr;
};

}  // namespace kelmora::gui
