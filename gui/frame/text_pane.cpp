#include "gui/frame/text_pane.h"

#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>

#include "gui/frame/command_table.h"

namespace kelmora::gui {
namespace {

QTextCharFormat FormatOf(TextStyle style, const QPalette& palette) {
    const bool dark = palette.color(QPalette::Active, QPalette::Base).lightness() < 128;
    QTextCharFormat format;
    if (style == TextStyle::Title) format.setFontWeight(QFont::Bold);
    if (style == TextStyle::Title) format.setFontUnderline(true);
    if (style == TextStyle::Warning) format.setForeground(QColor(255, 128, 64));
    if (style == TextStyle::Error) format.setForeground(dark ? QColor(255, 96, 96) : QColor(255, 0, 0));
    return format;
}

}  // namespace

COutputEditWnd::COutputEditWnd() {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setLineWrapMode(NoWrap);

    // The window is disabled during an operation, just when its lines are read most.
    QPalette colours;
    for (const auto role : {QPalette::Text, QPalette::Base}) {
        colours.setColor(QPalette::Disabled, role, colours.color(QPalette::Active, role));
    }
    setPalette(colours);
}

void COutputEditWnd::AppendText(QString text, TextStyle style) {
    text = text.replace("\r\n", "\n").right(kLimit - 1);
    const int excess = Length() + static_cast<int>(text.size()) + 1 - kLimit;
    if (excess >= 0) DropFromTop(excess + 1);

    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text, FormatOf(style, palette()));
    setTextCursor(cursor);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void COutputEditWnd::DropFromTop(int count) {
    const QTextBlock line = document()->findBlock(std::min(count - 1, Length()));
    const int end = std::min(line.position() + line.length(), Length());
    QTextCursor cursor(document());
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (deletion_) deletion_->position = std::max(0, deletion_->position - end);
}

void COutputEditWnd::DeleteSelection() {
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) return;
    deletion_ = Deletion{cursor.selectionStart(), cursor.selection()};
    cursor.removeSelectedText();
}

void COutputEditWnd::UndoDeletion() {
    if (!deletion_) return;
    QTextCursor cursor(document());
    cursor.setPosition(std::min(deletion_->position, Length()));
    cursor.insertFragment(deletion_->text);
    deletion_.reset();
}

bool COutputEditWnd::event(QEvent* event) {
    // Ctrl+C and its like are the frame's commands, which it routes back here.
    return event->type() != QEvent::ShortcutOverride && QPlainTextEdit::event(event);
}

TextPane::TextPane(const QString& title, const QFont& font, const std::vector<MenuItem>& menu) : QDockWidget(title) {
    setObjectName(title);
    setWidget(text_);
    text_->setFont(font);
    On(CommandId::EditCopy, [this] { text_->copy(); });

    auto* popup = new QMenu(this);
    for (const MenuItem& item : menu) {
        if (item.text) {
            popup->addAction(item.text, this, [this, id = item.id] { Execute(id); })->setStatusTip(PromptOf(item.id));
        } else {
            popup->addSeparator();
        }
    }
    // A popup is a window of its own, where a prompt would stop; the pane hands it on to the frame's status bar.
    connect(popup, &QMenu::hovered, this, [this](QAction* action) { action->showStatusText(this); });
    text_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(text_, &QWidget::customContextMenuRequested, popup,
            [this, popup](QPoint at) { popup->popup(text_->viewport()->mapToGlobal(at)); });
}

COutputWnd::COutputWnd(const QFont& font)
    : TextPane("Output Window", font,
               {{CommandId::EditClearAll, "Clear &All"},
                {CommandId::EditClear, "&Clear"},
                {},
                {CommandId::EditUndo, "Undo"},
                {},
                {CommandId::EditCut, "Cut\tCtrl+X"},
                {CommandId::EditCopy, "Copy\tCtrl+C"}}) {
    On(CommandId::EditClear, [this] { Text().DeleteSelection(); });
    On(CommandId::EditUndo, [this] { Text().UndoDeletion(); });
    On(CommandId::EditCut, [this] {
        Text().copy();
        Text().DeleteSelection();
    });
    On(CommandId::EditClearAll, [this] {
        Text().selectAll();
        Text().DeleteSelection();
    });
    // Whoever presses Ctrl+V here means to paste, not to start a device operation.
    On(CommandId::VerifyCurrent, [] {});
}

CDeviceStatusWnd::CDeviceStatusWnd(const QFont& font)
    : TextPane("Device Status Window", font,
               {{CommandId::RefreshStatus, "Refresh"}, {}, {CommandId::EditCopy, "Copy\tCtrl+C"}}) {
    On(CommandId::RefreshStatus, [this] { Rebuild(); });
    refresh_.setSingleShot(true);
    connect(&refresh_, &QTimer::timeout, this, [this] { Rebuild(); });
}

void CDeviceStatusWnd::Rebuild() {
    const int top = Text().verticalScrollBar()->value();
    Text().clear();
    if (write_) write_(Text());
    Text().verticalScrollBar()->setValue(top);
}

}  // namespace kelmora::gui
