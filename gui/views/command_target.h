#pragma once

#include <functional>
#include <map>

#include "gui/views/command_id.h"

namespace kelmora::gui {

/// A stop on the route of a command: a tab, a pane or the frame. It says with `On` which commands it takes.
class CommandTarget {
public:
    [[nodiscard]] bool Handles(CommandId id) const { return handlers_.contains(id); }
    [[nodiscard]] bool IsEnabled(CommandId id) const;
    [[nodiscard]] bool IsChecked(CommandId id) const;

    /// Runs the command, unless it is not handled here or is disabled.
    void Execute(CommandId id);

protected:
    using Rule = std::function<bool()>;

    ~CommandTarget() = default;

    /// Takes a command, or replaces the handler of a base class. Without a rule it is always enabled and never checked.
    void On(CommandId id, std::function<void()> run, Rule enabled = {}, Rule checked = {});

private:
    struct Handler {
        std::function<void()> run;
        Rule enabled;
        Rule checked;
    };

    std::map<CommandId, Handler> handlers_;
};

}  // namespace kelmora::gui
