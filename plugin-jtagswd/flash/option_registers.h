#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "plugin-jtagswd/device/chip_table.h"
#include "plugin-jtagswd/device/sector_map.h"

namespace kelmora::jtagswd {

/// One register of a chip that takes all its options at once, and which option bytes go into it.
struct OptionRegister {
    static constexpr int kOnes = -1;
    static constexpr int kZeros = -2;

    uint32_t offset;
    const char* name;          ///< As it stands in "options ...reg.".
    std::array<int, 4> bytes;  ///< Indexes of option bytes, or fillers; the register's lowest byte first.
};

/// Where the chips with an OPTR keep their protected areas.
struct AreaRegisters {
    uint32_t pcropA;  ///< The start; the end is in the next word.
    uint32_t pcropB;
    std::array<uint32_t, 4> writeProtection;
};

/// What a chip with an OPTR has beside that register.
struct OptrLayout {
    uint32_t base;              ///< Of the flash interface.
    uint32_t pcropB;            ///< The offset of the second PcRop area.
    unsigned areaOffsetBits;    ///< Of the start and the end of a PcRop area.
    uint32_t dualBank;          ///< The option bits that split the flash in two banks; 0 where it never is.
    bool BankLayout::*half;     ///< The layout of a part with half of the die's flash, split.
    bool BankLayout::*quarter;  ///< And of one with a quarter.
    std::array<std::span<const OptionRegister>, 3> registers;  ///< The offsets are from the OPTR.

    [[nodiscard]] AreaRegisters Areas() const {
        return {base + 0x24, base + pcropB, {base + 0x2C, base + 0x30, base + 0x4C, base + 0x50}};
    }
};

[[nodiscard]] const OptrLayout& OptrLayoutOf(const Chip& chip);

/// For a chip with an OPTR.
[[nodiscard]] std::vector<OptionRegister> OptrRegisters(const Chip& chip);

/// For the chip with clear-flags registers, whose variants differ in their number of option bytes.
[[nodiscard]] std::vector<OptionRegister> CcrRegisters(size_t optionByteCount);

}  // namespace kelmora::jtagswd
