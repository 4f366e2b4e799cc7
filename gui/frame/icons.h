#pragma once

#include <QIcon>

#include "gui/views/command_id.h"

// Drawn rather than stored, so they are sharp at any scale. Their colours read on light and dark palettes.
namespace kelmora::gui {

/// Null for a command that has no button.
[[nodiscard]] QIcon CommandIcon(CommandId id);
[[nodiscard]] QIcon ProgramIcon();

}  // namespace kelmora::gui
