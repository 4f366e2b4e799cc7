/*
 * Moves a caret and a window over a dump while clamping each to its limits. The caret is stored as
 * a row of the window, so a move to a line first scrolls and then derives the row from the new top
 * line.
 */
#include "gui/views/dump_cursor.h"

#include <algorithm>

#include "gui/views/dump_line_format.h"

namespace kelmora::gui {

using Layout = CDumpLineFormat;

int DumpCursor::MaxTopLine() const {
    return std::max(0, lineCount_ - rows_);
}

int DumpCursor::MaxLeftColumn() const {
    return std::max(0, Layout::kColumnCount - columns_);
}

void DumpCursor::Resize(int rows, int columns) {
    const int line = Line();
    rows_ = std::max(1, rows);
    columns_ = std::max(1, columns);
    ScrollToLine(topLine_);
    ScrollToColumn(leftColumn_);
    MoveToRow(line - topLine_);
}

void DumpCursor::ScrollToLine(int line) {
    topLine_ = std::clamp(line, 0, MaxTopLine());
}

void DumpCursor::ScrollToColumn(int column) {
    leftColumn_ = std::clamp(column, 0, MaxLeftColumn());
}

void DumpCursor::GoTo(int line, int column) {
    ScrollToLine(line);
    MoveToRow(line - topLine_);
    MoveToColumn(column);
}

void DumpCursor::MoveToRow(int row) {
    row_ = std::clamp(row, 0, rows_ - 1);
}

void DumpCursor::MoveToColumn(int column) {
    column_ = std::clamp(column, 0, Layout::kColumnCount - 1);
    // With 20 columns shown from 0, a move to column 30 makes 11 the least left column, so 11 to
    // 30 show.
    ScrollToColumn(std::clamp(leftColumn_, column_ - columns_ + 1, column_));
}

void DumpCursor::Up() {
    // At the top row the text scrolls, and the clamp in MoveToRow holds the row at 0.
    if (row_ == 0) ScrollToLine(topLine_ - 1);
    MoveToRow(row_ - 1);
}

void DumpCursor::Down() {
    if (row_ == rows_ - 1) ScrollToLine(topLine_ + 1);
    MoveToRow(row_ + 1);
}

void DumpCursor::Advance() {
    using enum Layout::Part;
    const auto cell = Layout::CellOf(column_);
    if (!cell) return;
    const auto start = cell->part == Character ? Character : HighDigit;
    if (cell->part == HighDigit) {
        MoveToColumn(Layout::ColumnOf(cell->byte, LowDigit));
    } else if (cell->byte + 1 < Layout::kBytesPerLine) {
        MoveToColumn(Layout::ColumnOf(cell->byte + 1, start));
    } else if (Line() + 1 < lineCount_) {
        if (start == HighDigit) ScrollToColumn(0);
        MoveToColumn(Layout::ColumnOf(0, start));
        Down();
    }
}

}  // namespace kelmora::gui
