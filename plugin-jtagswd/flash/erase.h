#pragma once

#include "plugin-jtagswd/flash/target.h"

// Erasing through the flash interface's registers. The reason for a failure is in the error log.
namespace kelmora::jtagswd {

/// Erases the sector or page with an index of sector_map.h.
[[nodiscard]] bool EraseSector(Target& target, uint32_t index);

/// Erases the whole flash, of both banks.
[[nodiscard]] bool MassErase(Target& target);

}  // namespace kelmora::jtagswd
