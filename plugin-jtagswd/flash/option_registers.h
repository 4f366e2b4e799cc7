#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugin-jtagswd/device/chip_table.h"

namespace kelmora::jtagswd {

/// One register of a chip that takes all its options at once, and which option bytes go into it.
struct OptionRegister {
    static constexpr int kOnes = -1;
    static constexpr int kZeros = -2;

    uint32_t offset;
    const char* name;          ///< As it stands in "options ...reg.".
    std::array<int, 4> bytes;  ///< Indexes of option bytes, or fillers; the register's lowest byte first.
};

/// For a chip with an OPTR; the offsets are from that register.
[[nodiscard]] std::vector<OptionRegister> OptrRegisters(const Chip& chip);

/// For the chip with clear-flags registers, whose variants differ in their number of option bytes.
[[nodiscard]] std::vector<OptionRegister> CcrRegisters(size_t optionByteCount);

}  // namespace kelmora::jtagswd
