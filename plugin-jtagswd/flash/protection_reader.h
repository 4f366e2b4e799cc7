#pragma once

#include "plugin-jtagswd/flash/target.h"

namespace kelmora::jtagswd {

/// Fills `target.protection` from the chip's option registers. The reason for a failure is in the error log.
[[nodiscard]] bool ReadProtectionState(Target& target);

}  // namespace kelmora::jtagswd
