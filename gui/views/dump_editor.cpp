#include "gui/views/dump_editor.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolTip>

#include "gui/views/dump_line_format.h"

namespace kelmora::gui {
namespace {

using Layout = CDumpLineFormat;
using enum Layout::Part;

constexpr int kToolTipMilliseconds = 10'000;

/// What a byte becomes when `character` is typed on one of its parts; nothing when the character does not fit there.
std::optional<uint8_t> TypedOver(uint8_t old, Layout::Part part, char16_t character) {
    if (!Layout::IsPrintable(character)) return std::nullopt;
    if (part == Character) return static_cast<uint8_t>(character);
    bool isDigit = false;
    const unsigned digit = QString(QChar(character)).toUInt(&isDigit, 16);
    if (!isDigit) return std::nullopt;
    return static_cast<uint8_t>(part == HighDigit ? digit << 4 | (old & 0x0FU) : (old & 0xF0U) | digit);
}

}  // namespace

DumpEditor::DumpEditor(DumpSource& area, QWidget* parent)
    : QAbstractScrollArea(parent), area_(area), lines_(area), cursor_(lines_.Count()), painter_(palette()) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    cursor_.Resize(1, Layout::kColumnCount);
    GoToAddress(lines_.FirstAddress(), false);
}

std::optional<uint32_t> DumpEditor::AddressUnderCaret() const {
    return lines_.AddressAt(cursor_.Line(), cursor_.Column());
}

uint32_t DumpEditor::CaretAddress() const {
    return lines_.NearestAddress(cursor_.Line(), cursor_.Column());
}

QString DumpEditor::AddressLabel(uint32_t address) {
    return QString::asprintf("@ <0x%06X>", address);
}

void DumpEditor::GoToAddress(uint32_t address, bool inCharColumns) {
    const auto part = inCharColumns ? Character : HighDigit;
    cursor_.GoTo(lines_.LineOf(address), Layout::ColumnOf(lines_.IndexInLine(address), part));
    ShowCursor();
}

int DumpEditor::WholeLineWidth() const {
    return painter_.CellRect(0, 0, Layout::kColumnCount).width() + 2 * frameWidth()
        + verticalScrollBar()->sizeHint().width();
}

void DumpEditor::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter_.Paint(painter, event->rect(), lines_, cursor_);
    painter_.PaintCaret(painter, cursor_, hasFocus());
}

void DumpEditor::resizeEvent(QResizeEvent* /*event*/) {
    const QPoint cells = painter_.CellAt({viewport()->width(), viewport()->height()});
    cursor_.Resize(cells.y(), cells.x());
    ShowCursor();
}

void DumpEditor::scrollContentsBy(int /*dx*/, int /*dy*/) {
    if (settingBars_) return;
    cursor_.ScrollToLine(verticalScrollBar()->value());
    cursor_.ScrollToColumn(horizontalScrollBar()->value());
    ShowCursor();
}

bool DumpEditor::event(QEvent* event) {
    // Tab is a control character, which changes nothing; the window would move the focus with it.
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
        if (tab && !key.modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void DumpEditor::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // With Alt or Control alone it is a shortcut that is disabled just now; both together are AltGr.
    const bool shortcut =
        event->modifiers().testFlag(Qt::AltModifier) != event->modifiers().testFlag(Qt::ControlModifier);
    if (Navigate(event->key()) || (!shortcut && text.size() == 1 && Type(text[0].unicode()))) {
        cursor_.MoveToColumn(cursor_.Column());  // The scroll bar may have taken it out of sight.
        ShowCursor();
    } else {
        event->ignore();
    }
}

bool DumpEditor::Navigate(int key) {
    switch (key) {
        case Qt::Key_PageUp: cursor_.ScrollToLine(cursor_.TopLine() - cursor_.Rows()); break;
        case Qt::Key_PageDown: cursor_.ScrollToLine(cursor_.TopLine() + cursor_.Rows()); break;
        case Qt::Key_Home: cursor_.MoveToColumn(0); break;
        case Qt::Key_End: cursor_.MoveToColumn(Layout::kColumnCount - 1); break;
        case Qt::Key_Left: cursor_.MoveToColumn(cursor_.Column() - 1); break;
        case Qt::Key_Right: cursor_.MoveToColumn(cursor_.Column() + 1); break;
        case Qt::Key_Up: cursor_.Up(); break;
        case Qt::Key_Down: cursor_.Down(); break;
        default: return false;
    }
    return true;
}

bool DumpEditor::Type(char16_t character) {
    const auto address = AddressUnderCaret();
    const auto cell = Layout::CellOf(cursor_.Column());
    if (!address || !cell) return false;
    const auto value = TypedOver(area_.GetByte(*address), cell->part, character);
    if (!value || !area_.SetByte(*address, *value)) return false;
    cursor_.Advance();
    emit Edited();
    return true;
}

void DumpEditor::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint cell = painter_.CellAt(event->pos());
    cursor_.MoveToRow(cell.y());
    cursor_.MoveToColumn(cursor_.LeftColumn() + cell.x());
    ShowCursor();
}

void DumpEditor::mouseMoveEvent(QMouseEvent* event) {
    const bool onAddress = cursor_.LeftColumn() + painter_.CellAt(event->pos()).x() < Layout::kAddressDigits;
    viewport()->setCursor(onAddress ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void DumpEditor::wheelEvent(QWheelEvent* event) {
    // One line a notch; a touch pad delivers a notch in many small steps.
    wheelAngle_ += event->angleDelta().y();
    cursor_.ScrollToLine(cursor_.TopLine() - wheelAngle_ / QWheelEvent::DefaultDeltasPerStep);
    wheelAngle_ %= QWheelEvent::DefaultDeltasPerStep;
    ShowCursor();
}

void DumpEditor::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) painter_.SetPalette(palette());
    QAbstractScrollArea::changeEvent(event);
}

bool DumpEditor::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
    ShowToolTip(*static_cast<QHelpEvent*>(event));
    return true;
}

void DumpEditor::ShowToolTip(const QHelpEvent& event) {
    const QPoint cell = painter_.CellAt(event.pos());
    const auto address = lines_.AddressAt(cursor_.TopLine() + cell.y(), cursor_.LeftColumn() + cell.x());
    QToolTip::showText(event.globalPos(), address ? AddressLabel(*address) : QString(), viewport(),
                       painter_.CellRect(cell.y(), cell.x()), kToolTipMilliseconds);
}

void DumpEditor::ShowCursor() {
    const QScopedValueRollback guard(settingBars_, true);
    verticalScrollBar()->setRange(0, cursor_.MaxTopLine());
    verticalScrollBar()->setPageStep(cursor_.Rows());
    verticalScrollBar()->setValue(cursor_.TopLine());
    horizontalScrollBar()->setRange(0, cursor_.MaxLeftColumn());
    horizontalScrollBar()->setPageStep(cursor_.Columns());
    horizontalScrollBar()->setValue(cursor_.LeftColumn());
    viewport()->update();
    emit CaretMoved();
}

}  // namespace kelmora::gui
