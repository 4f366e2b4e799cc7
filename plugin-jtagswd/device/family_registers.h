#pragma once

#include <array>
#include <cstdint>

#include "plugin-jtagswd/device/chip_table.h"
#include "plugin-jtagswd/probe/words.h"

// The registers and bits that follow from a chip's identifier, and not from its description. 0 stands for none.
namespace kelmora::jtagswd {

struct StatusBits {
    uint32_t busy;
    uint32_t writeProtectError;
    uint32_t endOfOperation;
};

constexpr StatusBits StatusBitsOf(const Chip& chip) {
    if (chip.HasOptcr() || chip.HasOptr()) return {Bit(16), Bit(4), Bit(0)};
    if (chip.HasPecr()) return {Bit(0), Bit(8), Bit(1)};
    if (chip.HasCcr()) return {Bit(0), Bit(17), Bit(0)};
    return {Bit(0), Bit(4), Bit(5)};
}

/// The control-register bit that reloads the options and resets the chip.
constexpr uint32_t OptionReloadBitOf(const Chip& chip) {
    if (chip.HasPecr()) return Bit(18);
    if (chip.HasOptr()) return Bit(27);
    return chip.In(FamilyGroup::ObrAltRoutine, FamilyGroup::ObrReload) ? Bit(13) : 0;
}

/// How far after an option byte its complement lies.
constexpr uint32_t ComplementOffsetOf(const Chip& chip) {
    if (chip.HasOptcr() || chip.HasCcr()) return 0;
    return chip.HasOptr() ? 4 : chip.HasPecr() ? 2 : 1;
}

struct BankRegisters {
    uint32_t status;
    uint32_t control;
    uint32_t address;
    uint32_t clearFlags;
};

inline constexpr uint32_t kFirstBankClearFlags = 0x52002014;
inline constexpr uint32_t kSecondBankClearFlags = 0x52002114;

constexpr BankRegisters SecondBankOf(const Chip& chip) {
    if (chip.HasCcr()) return {0x52002110, 0x5200210C, 0, kSecondBankClearFlags};
    return {0x4002204C, 0x40022050, 0x40022054, 0};
}

struct Watchdogs {
    static constexpr uint32_t kLongestWindowCount = 0x7F;

    uint32_t independent;  ///< Its key register.
    uint32_t secondIndependent;
    uint32_t window;  ///< Its control register.
};

constexpr Watchdogs WatchdogsOf(const Chip& chip) {
    if (chip.HasCcr()) return {0x58004800, 0x58004C00, 0};
    return {0x40003000, 0, chip.HasWindowWatchdog() ? 0x40002C00U : 0};
}

/// Where the chips with an OPTR keep their protected areas.
struct AreaRegisters {
    uint32_t pcropA;  ///< The start; the end is in the next word.
    uint32_t pcropB;
    std::array<uint32_t, 4> writeProtection;
};

constexpr AreaRegisters AreaRegistersOf(const Chip& chip) {
    const uint32_t base = chip.Is(0x495) ? 0x58004000 : 0x40022000;
    return {base + 0x24,
            base + (chip.Is(0x460, 0x495) ? 0x34 : 0x44),
            {base + 0x2C, base + 0x30, base + 0x4C, base + 0x50}};
}

}  // namespace kelmora::jtagswd
