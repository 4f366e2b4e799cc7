#include "gui/views/dump_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>
#include <algorithm>

#include "gui/views/dump_line_format.h"

namespace kelmora::gui {

DumpPainter::DumpPainter(const QPalette& palette) : font_(DumpFont()), colors_(palette) {
    const QFontMetricsF metrics(font_);
    const qreal advance = metrics.horizontalAdvance('W');
    charWidth_ = std::max(1, qCeil(advance));
    lineHeight_ = std::max(1, qCeil(metrics.lineSpacing()));
    ascent_ = qRound(metrics.ascent());
    fixedPitch_ = qFuzzyCompare(advance, metrics.horizontalAdvance('.'));
    // Fractional advances would drift off the grid along a line, and ligatures would join two bytes.
    font_.setLetterSpacing(QFont::AbsoluteSpacing, charWidth_ - advance);
    font_.setKerning(false);
    font_.setStyleStrategy(QFont::PreferNoShaping);
}

QPoint DumpPainter::CellAt(const QPoint& pixel) const {
    return {pixel.x() / charWidth_, pixel.y() / lineHeight_};
}

QRect DumpPainter::CellRect(int row, int column, int columns) const {
    return {column * charWidth_, row * lineHeight_, columns * charWidth_, lineHeight_};
}

void DumpPainter::Paint(QPainter& painter, const QRect& dirty, const DumpLines& lines, const DumpCursor& cursor) const {
    painter.fillRect(dirty, colors_.back);
    painter.save();
    painter.setFont(font_);
    painter.translate(-cursor.LeftColumn() * charWidth_, 0);
    const int lastRow = std::min({CellAt(dirty.bottomLeft()).y() + 1, cursor.Rows(), lines.Count() - cursor.TopLine()});
    for (int row = CellAt(dirty.topLeft()).y(); row < lastRow; ++row) {
        PaintLine(painter, row, lines, cursor.TopLine() + row);
    }
    painter.restore();
}

void DumpPainter::PaintCaret(QPainter& painter, const DumpCursor& cursor, bool solid) const {
    const QRect cell = CellRect(cursor.Row(), cursor.Column() - cursor.LeftColumn());
    if (solid) {
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(cell, Qt::white);
    } else {
        painter.setPen(colors_.text);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}

void DumpPainter::PaintLine(QPainter& painter, int row, const DumpLines& lines, int line) const {
    constexpr int kBandColumns = CDumpLineFormat::kAddressDigits + 1;
    const QString text = QString::fromStdString(lines.BuildLineText(line));
    PaintRun(painter, row, 0, text.left(kBandColumns), colors_.addressText, colors_.addressBack);
    PaintRun(painter, row, kBandColumns, text.mid(kBandColumns), colors_.text, colors_.back);
    if (!lines.HasProtectedBytes(line)) return;
    for (int column = kBandColumns; column < CDumpLineFormat::kColumnCount; ++column) {
        if (!lines.IsProtectedAt(line, column)) continue;
        PaintRun(painter, row, column, text.mid(column, 1), colors_.addressText, colors_.protectedBack);
    }
}

void DumpPainter::PaintRun(QPainter& painter, int row, int column, const QString& text, const QColor& color,
                           const QColor& back) const {
    const QRect cells = CellRect(row, column, static_cast<int>(text.size()));
    painter.fillRect(cells, back);
    painter.setPen(color);
    const int step = fixedPitch_ ? static_cast<int>(text.size()) : 1;
    for (int i = 0; i < text.size(); i += step) {
        painter.drawText(cells.left() + i * charWidth_, cells.top() + ascent_, text.mid(i, step));
    }
}

}  // namespace kelmora::gui
