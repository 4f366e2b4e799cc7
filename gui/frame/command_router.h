#pragma once

#include <vector>

#include "gui/views/command_target.h"

namespace kelmora::gui {

/// Where commands go at one moment. A command that nobody on the route takes is disabled.
struct CommandRoute {
    /// Is offered a command first, also in secure mode.
    CommandTarget* focusedPane = nullptr;
    std::vector<CommandTarget*> targets;
    bool secureMode = false;

    [[nodiscard]] bool IsEnabled(CommandId id) const;
    [[nodiscard]] bool IsChecked(CommandId id) const;
    void Execute(CommandId id) const;

private:
    [[nodiscard]] CommandTarget* TargetOf(CommandId id) const;
};

}  // namespace kelmora::gui
