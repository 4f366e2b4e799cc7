#include "gui/views/value_chooser.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <algorithm>
#include <utility>

namespace kelmora::gui {

CGfxInCombo::CGfxInCombo(QStringList values, QWidget* parent) : QComboBox(parent), values_(std::move(values)) {
    constexpr int kMaxDropDownHeight = 100;
    values_.removeDuplicates();
    QStringList sorted = values_;
    sorted.sort(Qt::CaseInsensitive);
    addItems(sorted);
    setStyleSheet("QComboBox { combobox-popup: 0; }");  // A list below the cell, in every style.
    setMaxVisibleItems(std::max(1, kMaxDropDownHeight / std::max(1, view()->sizeHintForRow(0))));
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::activated, this, &CGfxInCombo::Commit);
}

void CGfxInCombo::Open(const QString& text) {
    openingText_ = text;
    setCurrentIndex(findText(text));
}

void CGfxInCombo::Commit() {
    const QString text = currentText();
    if (currentIndex() < 0 || text == openingText_) return;
    openingText_ = text;
    emit Committed(text);
}

bool CGfxInCombo::focusNextPrevChild(bool next) {
    Commit();
    emit RowMoveRequested(next);
    return true;
}

void CGfxInCombo::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers().testFlag(Qt::AltModifier)) return QComboBox::keyPressEvent(event);
    switch (event->key()) {
        case Qt::Key_Up: return SelectChoice(values_.indexOf(currentText()) - 1);
        case Qt::Key_Down: return SelectChoice(values_.indexOf(currentText()) + 1);
        case Qt::Key_Escape: return Open(openingText_);
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Left:
        case Qt::Key_Right: return Commit();
        case Qt::Key_Space:
        case Qt::Key_F4: return showPopup();
        default: break;
    }
    const QString text = event->text();
    if (text.size() != 1 || !text[0].isLetterOrNumber()) return;
    FindFirstChar(text[0].toUpper());
    FindFirstChar(text[0]);
}

void CGfxInCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (!view()->isVisible()) Commit();
}

void CGfxInCombo::wheelEvent(QWheelEvent* event) {
    event->ignore();  // It scrolls the list; a value must not change in passing.
}

void CGfxInCombo::SelectChoice(qsizetype index) {
    if (index >= 0 && index < values_.size()) setCurrentIndex(findText(values_[index]));
}

void CGfxInCombo::FindFirstChar(QChar character) {
    const qsizetype start = std::max<qsizetype>(0, values_.indexOf(currentText()));
    for (qsizetype step = 0; step < values_.size(); ++step) {
        const qsizetype index = (start + step) % values_.size();
        if (values_[index].startsWith(character)) return SelectChoice(index);
    }
}

}  // namespace kelmora::gui
