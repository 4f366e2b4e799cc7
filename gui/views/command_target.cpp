/*
 * Keeps a table from command to action and rules, which the derived targets fill and the callers
 * query or run.
 */
#include "gui/views/command_target.h"

#include <utility>

namespace kelmora::gui {

bool CommandTarget::IsEnabled(CommandId id) const {
    const auto found = handlers_.find(id);
    // A handler without a rule counts as enabled; a command without a handler does not.
    return found != handlers_.end() && (!found->second.enabled || found->second.enabled());
}

bool CommandTarget::IsChecked(CommandId id) const {
    const auto found = handlers_.find(id);
    return found != handlers_.end() && found->second.checked && found->second.checked();
}

void CommandTarget::Execute(CommandId id) {
    if (!IsEnabled(id)) return;
    const auto run = handlers_.at(id).run;  // A command may destroy its own target.
    run();
}

void CommandTarget::On(CommandId id, std::function<void()> run, Rule enabled, Rule checked) {
    // A later call for the same command wins, so a derived constructor overrides its base.
    handlers_[id] = {std::move(run), std::move(enabled), std::move(checked)};
}

}  // namespace kelmora::gui
