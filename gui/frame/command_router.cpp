#include "gui/frame/command_router.h"

#include <algorithm>

namespace kelmora::gui {
namespace {

bool IsAllowedInSecureMode(CommandId id) {
    using enum CommandId;
    return id == ProgramAll || id == ProjectEdit || id == AppExit || id == DeviceCombo;
}

}  // namespace

CommandTarget* CommandRoute::TargetOf(CommandId id) const {
    const auto found = std::ranges::find_if(targets, [id](const CommandTarget* target) { return target->Handles(id); });
    return found == targets.end() ? nullptr : *found;
}

bool CommandRoute::IsEnabled(CommandId id) const {
    const CommandTarget* target = TargetOf(id);
    return target && target->IsEnabled(id) && (!secureMode || IsAllowedInSecureMode(id));
}

bool CommandRoute::IsChecked(CommandId id) const {
    const CommandTarget* target = TargetOf(id);
    return target && target->IsChecked(id);
}

void CommandRoute::Execute(CommandId id) const {
    if (focusedPane && focusedPane->Handles(id)) {
        focusedPane->Execute(id);
    } else if (IsEnabled(id)) {
        TargetOf(id)->Execute(id);
    }
}

}  // namespace kelmora::gui
