#include "gui/views/value_list.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

#include "gui/views/value_chooser.h"

namespace kelmora::gui {
namespace {

constexpr int kNameColumn = 0;
constexpr int kValueColumn = 1;
constexpr int kAllowedValuesRole = Qt::UserRole;

bool IsNamed(const QTreeWidgetItem* row) {
    return row && !row->text(kNameColumn).isEmpty();
}

}  // namespace

class CValueListCtrl::ChooserDelegate : public QStyledItemDelegate {
public:
    explicit ChooserDelegate(CValueListCtrl& list) : QStyledItemDelegate(&list), list_(list) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* chooser = new CGfxInCombo(index.data(kAllowedValuesRole).toStringList(), parent);
        connect(chooser, &CGfxInCombo::RowMoveRequested, &list_, &CValueListCtrl::MoveRow);
        connect(chooser, &CGfxInCombo::Committed, &list_, [list = &list_, row = index.row()](const QString& text) {
            list->SetValue(row, text);
            emit list->ValueChosen(row, text);
        });
        return chooser;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<CGfxInCombo*>(editor)->Open(index.data().toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        static_cast<CGfxInCombo*>(editor)->Commit();
    }

    /// The chooser covers the value of its row, which would show at its edge.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        if (list_.isPersistentEditorOpen(index)) shown.text.clear();
        const QStyle* style = shown.widget ? shown.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, shown.widget);
    }

    /// As wide as the widest value with room to spare, but within the list.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        constexpr int kIndent = 6;
        int widest = 0;
        for (const QString& value : index.data(kAllowedValuesRole).toStringList()) {
            widest = std::max(widest, option.fontMetrics.horizontalAdvance(value + "AAAAAAA"));
        }
        QRect place = option.rect;
        place.setLeft(place.left() + kIndent);
        place.setRight(std::min(place.left() + widest, list_.viewport()->rect().right()));
        editor->setGeometry(place);
    }

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        constexpr int kChooserFrame = 8;
        return {QStyledItemDelegate::sizeHint(option, index).width(), option.fontMetrics.height() + kChooserFrame};
    }

protected:
    /// The chooser has keyboard rules of its own.
    bool eventFilter(QObject*, QEvent*) override { return false; }

private:
    CValueListCtrl& list_;
};

CValueListCtrl::CValueListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderLabels({"Name", "Description"});
    header()->setSectionsMovable(false);
    setRootIsDecorated(false);
    setEditTriggers(NoEditTriggers);
    setItemDelegate(new ChooserDelegate(*this));
}

int CValueListCtrl::AddRow(const QString& name, const QStringList& allowedValues) {
    auto* row = new QTreeWidgetItem(this, {name, QString()});
    row->setData(kValueColumn, kAllowedValuesRole, allowedValues);
    if (!currentItem()) setCurrentItem(row);
    return topLevelItemCount() - 1;
}

void CValueListCtrl::AddSeparator() {
    (new QTreeWidgetItem(this))->setFlags(Qt::NoItemFlags);
}

void CValueListCtrl::SetValue(int row, const QString& value) {
    topLevelItem(row)->setText(kValueColumn, value);
    if (auto* chooser = Chooser(); chooser && topLevelItem(row) == chooserRow_) chooser->Open(value);
}

void CValueListCtrl::EndInPlaceEdit() {
    if (auto* chooser = Chooser()) chooser->Commit();
}

void CValueListCtrl::focusInEvent(QFocusEvent* event) {
    QTreeWidget::focusInEvent(event);
    ShowValueCombo(currentItem());
}

void CValueListCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ShowValueCombo(itemAt(event->pos()));
}

void CValueListCtrl::mouseMoveEvent(QMouseEvent* event) {
    event->ignore();  // Dragging would take the selection away from the chooser's row.
}

void CValueListCtrl::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    setColumnWidth(kNameColumn, std::max(width() / 4, sizeHintForColumn(kNameColumn)));
}

CGfxInCombo* CValueListCtrl::Chooser() const {
    return chooserRow_ ? qobject_cast<CGfxInCombo*>(itemWidget(chooserRow_, kValueColumn)) : nullptr;
}

void CValueListCtrl::ShowValueCombo(QTreeWidgetItem* row) {
    if (!IsNamed(row)) return;
    EndInPlaceEdit();
    // The new chooser takes the focus first, or closing the old one would hand it to the list.
    QTreeWidgetItem* previous = std::exchange(chooserRow_, row);
    setCurrentItem(row, kValueColumn);
    if (previous != row) openPersistentEditor(row, kValueColumn);
    if (auto* chooser = Chooser()) chooser->setFocus();
    if (previous && previous != row) closePersistentEditor(previous, kValueColumn);
}

void CValueListCtrl::MoveRow(bool forwards) {
    const int count = topLevelItemCount();
    const int from = indexOfTopLevelItem(chooserRow_);
    for (int steps = 1; steps <= count; ++steps) {
        const int unwrapped = forwards ? from + steps : from - steps;
        QTreeWidgetItem* row = topLevelItem((unwrapped + count) % count);
        if (!IsNamed(row)) continue;
        ShowValueCombo(row);
        if (unwrapped < 0 || unwrapped >= count) emit NavigationLeft();
        return;
    }
}

}  // namespace kelmora::gui
