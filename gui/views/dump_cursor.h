#pragma once

namespace kelmora::gui {

/// The caret of a hex dump and the part of the dump that the window shows, in lines and columns.
/// The caret belongs to a row of the window: scrolling up or down moves the lines underneath it.
class DumpCursor {
public:
    explicit DumpCursor(int lineCount) : lineCount_(lineCount) {}

    [[nodiscard]] int Line() const { return topLine_ + row_; }
    [[nodiscard]] int Row() const { return row_; }
    [[nodiscard]] int Column() const { return column_; }
    [[nodiscard]] int TopLine() const { return topLine_; }
    [[nodiscard]] int LeftColumn() const { return leftColumn_; }
    [[nodiscard]] int Rows() const { return rows_; }
    [[nodiscard]] int Columns() const { return columns_; }
    [[nodiscard]] int MaxTopLine() const;
    [[nodiscard]] int MaxLeftColumn() const;

    /// Takes the number of whole rows and columns that fit in the window.
    void Resize(int rows, int columns);
    void ScrollToLine(int line);
    void ScrollToColumn(int column);

    /// Scrolls `line` to the top, as far as the dump's end allows, and puts the caret on it.
    void GoTo(int line, int column);
    void MoveToRow(int row);
    /// Scrolls sideways if that is needed to show the column.
    void MoveToColumn(int column);
    void Up();
    void Down();

    /// Moves on from the digit or character that was just typed.
    void Advance();

private:
    int lineCount_;
    int rows_ = 1;
    int columns_ = 1;
    int topLine_ = 0;
    int leftColumn_ = 0;
    int row_ = 0;
    int column_ = 0;
};

}  // namespace kelmora::gui
