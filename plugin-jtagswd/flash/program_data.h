#pragma once

#include "plugin-jtagswd/flash/target.h"

namespace kelmora::jtagswd {

/// What a chunk of option bytes needs to know of the request that it belongs to.
struct OptionRequest {
    /// The last address that the request reaches. The options after it are not the request's to change.
    uint32_t last = UINT32_MAX;
    bool removesProtection = false;  ///< These options lift the read protection.
};

/// Writes a chunk to the chip. A chunk of option bytes goes by the address of its last byte. The reason for a failure
/// is in the error log.
[[nodiscard]] bool ProgramData(Target& target, uint32_t address, ConstByteSpan chunk,
                               const OptionRequest& request = {});

}  // namespace kelmora::jtagswd
