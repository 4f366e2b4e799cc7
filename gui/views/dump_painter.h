#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>

#include "gui/views/dump_cursor.h"
#include "gui/views/dump_lines.h"
#include "gui/views/dump_style.h"

class QPainter;

namespace kelmora::gui {

/// Draws the visible lines of a hex dump on a grid of character cells.
class DumpPainter {
public:
    explicit DumpPainter(const QPalette& palette);

    void SetPalette(const QPalette& palette) { colors_ = DumpColors(palette); }

    /// How many whole cells lie left of and above a point of the window: its column (x) and its row (y).
    [[nodiscard]] QPoint CellAt(const QPoint& pixel) const;
    [[nodiscard]] QRect CellRect(int row, int column, int columns = 1) const;

    void Paint(QPainter& painter, const QRect& dirty, const DumpLines& lines, const DumpCursor& cursor) const;
    /// A solid block in the window with the focus, and an outline elsewhere.
    void PaintCaret(QPainter& painter, const DumpCursor& cursor, bool solid) const;

private:
    void PaintLine(QPainter& painter, int row, const DumpLines& lines, int line) const;
    void PaintRun(QPainter& painter, int row, int column, const QString& text, const QColor& color,
                  const QColor& back) const;

    QFont font_;
    DumpColors colors_;
    int charWidth_;
    int lineHeight_;
    int ascent_;
    bool fixedPitch_;
};

}  // namespace kelmora::gui
