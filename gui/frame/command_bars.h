#pragma once

#include <functional>
#include <map>

#include "gui/frame/command_router.h"
#include "gui/frame/command_table.h"

class QAction;
class QComboBox;
class QMainWindow;
class QToolBar;

namespace kelmora::gui {

class RecentList;

/// Makes a window's menus, tool bar and keys from the command table.
class CommandBars {
public:
    CommandBars(QMainWindow& window, const std::function<void(CommandId)>& execute);

    [[nodiscard]] QToolBar& ToolBar() const { return *toolBar_; }
    [[nodiscard]] QComboBox& DeviceCombo() const { return *deviceCombo_; }
    [[nodiscard]] QAction& Action(CommandId id) const { return *actions_.at(id); }

    /// `sectorTab` has the commands for the current tab speak of its active sectors.
    void Update(const CommandRoute& route, bool sectorTab);

    /// After `Update`. With no list, or an empty one, only a disabled placeholder shows.
    void ShowRecent(CommandId first, const RecentList* list);

private:
    void BuildToolBar();

    std::map<CommandId, QAction*> actions_;
    QToolBar* toolBar_;
    QComboBox* deviceCombo_;
};

}  // namespace kelmora::gui
