#pragma once

#include <QAbstractScrollArea>
#include <cstdint>
#include <optional>

#include "gui/views/dump_cursor.h"
#include "gui/views/dump_lines.h"
#include "gui/views/dump_painter.h"

class QHelpEvent;

namespace kelmora::gui {

/// The scrolling hex dump: turns keys and the mouse into caret moves and byte edits.
class DumpEditor : public QAbstractScrollArea {
    Q_OBJECT

public:
    DumpEditor(DumpSource& area, QWidget* parent);

    [[nodiscard]] const DumpLines& Lines() const { return lines_; }
    /// Nothing while the caret is not on a byte.
    [[nodiscard]] std::optional<uint32_t> AddressUnderCaret() const;
    /// The byte that the caret is on or just behind.
    [[nodiscard]] uint32_t CaretAddress() const;
    [[nodiscard]] static QString AddressLabel(uint32_t address);

    void GoToAddress(uint32_t address, bool inCharColumns);
    /// The width that shows a whole line, with the frame and the vertical scroll bar.
    [[nodiscard]] int WholeLineWidth() const;

signals:
    void CaretMoved();
    void Edited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool Navigate(int key);
    bool Type(char16_t character);
    void ShowToolTip(const QHelpEvent& event);
    /// Brings the scroll bars and the picture in line with the cursor.
    void ShowCursor();

    DumpSource& area_;
    DumpLines lines_;
    DumpCursor cursor_;
    DumpPainter painter_;
    bool settingBars_ = false;
    int wheelAngle_ = 0;
};

}  // namespace kelmora::gui
