#pragma once

#include <cstdint>

#include "plugin-jtagswd/probe/words.h"

// The debug and system registers that every ARMv6-M and ARMv7-M core has.
namespace kelmora::jtagswd::cortex {

inline constexpr uint32_t kDhcsr = 0xE000EDF0;
inline constexpr uint32_t kDebugKey = 0xA05F0000;
inline constexpr uint32_t kDebugEnable = Bit(0);
inline constexpr uint32_t kHalt = Bit(1);
inline constexpr uint32_t kMaskInterrupts = Bit(3);
inline constexpr uint32_t kIsHalted = Bit(17);
inline constexpr uint32_t kIsSleeping = Bit(18);
inline constexpr uint32_t kIsLockedUp = Bit(19);
inline constexpr uint32_t kWasReset = Bit(25);  ///< Cleared by reading, unless the reset still lasts.

inline constexpr uint32_t kDemcr = 0xE000EDFC;
inline constexpr uint32_t kCatchReset = Bit(0);

inline constexpr uint32_t kAircr = 0xE000ED0C;
inline constexpr uint32_t kRequestSystemReset = 0x05FA0000 | Bit(2);

inline constexpr uint32_t kCpuid = 0xE000ED00;
inline constexpr uint32_t kVtor = 0xE000ED08;

inline constexpr uint32_t kFpControl = 0xE0002000;
inline constexpr uint32_t kFpComparators = 0xE0002008;

inline constexpr uint32_t kThumbState = Bit(24);  ///< In xPSR.

constexpr uint32_t PartNumber(uint32_t cpuid) {
    return cpuid >> 4 & 0xFFF;
}

}  // namespace kelmora::jtagswd::cortex
