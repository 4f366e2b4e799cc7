#include "gui/frame/command_bars.h"

#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>

#include "gui/frame/icons.h"
#include "gui/frame/recent_list.h"

namespace kelmora::gui {
namespace {

constexpr char kCurrentTab[] = "&Current tab";

QString TextOf(const Command& command) {
    return command.text + (command.text[0] == '-' ? 1 : 0);
}

int EntryCount(CommandId id) {
    return id == CommandId::RecentFileFirst || id == CommandId::RecentProjectFirst ? kRecentCount : 1;
}

}  // namespace

CommandBars::CommandBars(QMainWindow& window, const std::function<void(CommandId)>& execute)
    : toolBar_(window.addToolBar("default")), deviceCombo_(new QComboBox(toolBar_)) {
    std::map<Menu, QMenu*> menus;
    for (const Command& command : Commands()) {
        // The keys are not the actions' own, since a pane may take a key whose menu item is disabled.
        if (*command.key)
            new QShortcut(QKeySequence(command.key), &window, [execute, id = command.id] { execute(id); });
        if (command.menu == Menu::None) continue;

        QMenu*& menu = menus[command.menu];
        if (!menu) menu = window.menuBar()->addMenu(MenuTitle(command.menu));
        if (command.text[0] == '-') menu->addSeparator();
        for (int entry = 0; entry < EntryCount(command.id); ++entry) {
            const CommandId id = RecentCommand(command.id, entry);
            QAction* action = actions_[id] = menu->addAction(CommandIcon(id), TextOf(command));
            action->setStatusTip(command.prompt);
            action->setToolTip(command.tip);
            action->setCheckable(command.menu == Menu::View);
            QObject::connect(action, &QAction::triggered, &window, [execute, id] { execute(id); });
        }
    }
    BuildToolBar();
}

void CommandBars::BuildToolBar() {
    toolBar_->setObjectName("default");
    toolBar_->setIconSize({24, 24});
    deviceCombo_->setMinimumWidth(160);
    deviceCombo_->setFocusPolicy(Qt::ClickFocus);
    for (const CommandId id : ToolBarEntries()) {
        if (id == kSeparator) {
            toolBar_->addSeparator();
        } else if (id == CommandId::DeviceCombo) {
            toolBar_->addWidget(deviceCombo_);
        } else {
            toolBar_->addAction(actions_.at(id));
        }
    }
}

void CommandBars::Update(const CommandRoute& route, bool sectorTab) {
    for (const auto& [id, action] : actions_) {
        action->setEnabled(route.IsEnabled(id));
        action->setChecked(route.IsChecked(id));
    }
    for (const Command& command : Commands()) {
        if (command.menu == Menu::None) continue;
        QString text = TextOf(command);
        if (sectorTab) text.replace(kCurrentTab, "Active Sector(s)");
        Action(command.id).setText(text);
    }
}

void CommandBars::ShowRecent(CommandId first, const RecentList* list) {
    for (int entry = 0; entry < kRecentCount; ++entry) {
        QAction& action = Action(RecentCommand(first, entry));
        const bool listed = list && entry < list->Paths().size();
        action.setVisible(listed || entry == 0);
        if (listed) {
            action.setText(list->MenuText(entry));
        } else {
            action.setEnabled(false);
        }
    }
}

}  // namespace kelmora::gui
