/*
 * Adjusts how item lists are painted, through a delegate that outlines check boxes and an event
 * filter that changes the highlight with the keyboard focus. Both helpers are parented to the
 * list, so they live as long as it does and callers keep no pointer. Their colours are mixed from
 * palette colours by Blend.
 */
#include "gui/dialogs/check_list.h"

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <cmath>

namespace kelmora::gui {
namespace {

class CheckBoxEdges : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(Qt::CheckStateRole).isValid()) return;
        // The option passed in lacks the item's own data; without initStyleOption the style would
        // not know of a check box to place.
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
        if (!box.isValid()) return;
        const QPalette::ColorGroup group = item.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled;
        painter->save();
        painter->setPen(
            Blend(item.palette.color(group, QPalette::Base), item.palette.color(group, QPalette::Text), 0.6));
        painter->setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height,
        // hence the -1 on the right and bottom.
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

/// Keeps the list's highlight muted while the keyboard is elsewhere.
class SelectionShade : public QObject {
public:
    explicit SelectionShade(QListWidget& list) : QObject(&list), list_(list) {
        list.installEventFilter(this);
        // The filter only hears later changes, so the present focus state is applied once here.
        Show(list.hasFocus());
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &list_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
            Show(event->type() == QEvent::FocusIn);
        }
        return false;
    }

private:
    void Show(bool focused) {
        // From the palette the list would have, not from its own, which this changes.
        const QPalette own = QApplication::palette(&list_);
        QPalette shown = list_.palette();
        // Both groups get the same colours, so the shade depends on the list's focus and not on
        // whether its window is active.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            const QColor highlight = own.color(group, QPalette::Highlight);
            shown.setColor(group, QPalette::Highlight,
                           focused ? highlight : Blend(highlight, own.color(group, QPalette::Base), 0.65));
            shown.setColor(group, QPalette::HighlightedText,
                           own.color(group, focused ? QPalette::HighlightedText : QPalette::Text));
        }
        list_.setPalette(shown);
    }

    QListWidget& list_;
};

}  // namespace

QColor Blend(const QColor& from, const QColor& to, double share) {
    // Each channel is rounded on its own: from 255 to 0 with share 0.6 gives 255 - 153 = 102. A
    // share outside 0 to 1 is not clamped.
    const auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())};
}

void ShowCheckBoxes(QListWidget& list) {
    list.setItemDelegate(new CheckBoxEdges(&list));
}

void ShowKeyboardInSelection(QListWidget& list) {
    new SelectionShade(list);
}

}  // namespace kelmora::gui
