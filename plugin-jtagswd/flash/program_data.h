#pragma once

#include "plugin-jtagswd/flash/target.h"

namespace kelmora::jtagswd {

/// Writes a chunk to the chip. A chunk of option bytes goes by the address of its last byte; `removesProtection` says
/// that these options lift the read protection. The reason for a failure is in the error log.
[[nodiscard]] bool ProgramData(Target& target, uint32_t address, ConstByteSpan chunk, bool removesProtection = false);

}  // namespace kelmora::jtagswd
