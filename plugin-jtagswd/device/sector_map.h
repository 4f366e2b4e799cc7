#pragma once

#include <cstdint>
#include <optional>

#include "plugin-jtagswd/device/chip_table.h"

namespace kelmora::jtagswd {

/// The options that split a flash into two banks, and so renumber its sectors.
struct BankLayout {
    bool dualBank1M = false;
    bool dualBank512K = false;
    bool dualBank256K = false;
    bool dualBankPages1M = false;
    bool dualBankMode = false;

    [[nodiscard]] bool Any() const {
        return dualBank1M || dualBank512K || dualBank256K || dualBankPages1M || dualBankMode;
    }
};

/// The index of the first sector of a second bank.
inline constexpr uint32_t kSecondBankSector = 12;
/// The index of the first page of a second bank.
inline constexpr uint32_t kSecondBankPage = 256;

struct Sector {
    uint32_t index;
    uint32_t size;
};

/// The sector or page that starts at an address, if one does.
[[nodiscard]] std::optional<Sector> SectorAt(const Chip& chip, const BankLayout& banks, uint32_t address);

/// What the control register calls a sector: those of a second bank count from 16.
[[nodiscard]] uint32_t SectorNumber(const Chip& chip, const BankLayout& banks, uint32_t index);

}  // namespace kelmora::jtagswd
