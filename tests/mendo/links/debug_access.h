#pragma once

#include <cstdint>

#include "debug-interface/link/bivo_link.h"

namespace kelmora::test {

/// The chip's RAM, reachable once the link has opened the debug access and stalled the core.
inline constexpr uint32_t kRam = 0x100;

/// Opens the chip's debug access and stalls its core, as a debugger does before it touches memory.
inline bool OpenDebugAccess(mendo::cBivoLink& link) {
    constexpr uint32_t kLinkControl = 0x7F80;
    constexpr uint8_t kDebugAccess = 0x20;
    constexpr uint32_t kRunControl = 0x7F99;
    constexpr uint8_t kStall = 0x08;
    return link.MemoryWrite(kLinkControl, {&kDebugAccess, 1}) && link.MemoryWrite(kRunControl, {&kStall, 1});
}

}  // namespace kelmora::test
