#pragma once

#include <cstdint>
#include <optional>

#include "simulator/bench.h"

namespace kelmora::sim::cortex {

inline constexpr uint32_t kKiB = 1024;
inline constexpr uint32_t kFlashStart = 0x08000000;
inline constexpr uint32_t kRamStart = 0x20000000;

/// The kind of flash controller, named after its most telling register.
enum class Family { kObr, kOptcr, kPecr, kOptr, kCcr };

/// The value of CPUID.
enum class Cpu : uint32_t { kM0 = 0x410CC200, kM3 = 0x412FC231, kM4 = 0x410FC241, kM7 = 0x411FC271 };

enum Trait : uint32_t {
    kLevel2 = 1 << 0,         ///< OBR: has chip protection. The other families always do.
    kClocked = 1 << 1,        ///< OBR: the controller's clock must be started first.
    kTwoBanks = 1 << 2,       ///< Has a second bank, or can have.
    kPcrop = 1 << 3,          ///< OPTCR and PECR: can make sectors execute-only. OPTR: has a second such area.
    kBootAddresses = 1 << 4,  ///< OPTCR: has boot addresses, and keeps its options elsewhere.
    kWideGuards = 1 << 5,     ///< OPTCR: fifteen write-protection bits.
    kMailbox = 1 << 6,        ///< OPTR: has the mailbox option.
};

struct ChipModel {
    [[nodiscard]] bool Has(Trait trait) const { return (traits & trait) != 0; }

    uint32_t id;
    Family family;
    Cpu cpu;
    uint32_t ramKiB;
    uint32_t flashKiB;
    uint32_t page;  ///< In bytes; the smallest sector where they differ.
    uint32_t registers;
    uint32_t traits = 0;
    uint32_t dataBytes = 0;
};

/// The chip that the bench's settings name.
[[nodiscard]] std::optional<ChipModel> ChipOn(const Bench& bench);

[[nodiscard]] std::string NameOf(const ChipModel& model);

}  // namespace kelmora::sim::cortex
