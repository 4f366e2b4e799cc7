#include "plugin-jtagswd/device/sector_map.h"

#include <span>

#include "plugin-jtagswd/device/sizes.h"
#include "plugin-jtagswd/routines/parameters.h"

namespace kelmora::jtagswd {
namespace {

/// Sectors of one size that follow each other, and the run before.
struct Run {
    uint32_t firstIndex;
    uint32_t count;
    uint32_t size;
};

constexpr Run kSectors[] = {{0, 4, 16_KiB}, {4, 1, 64_KiB}, {5, 7, 128_KiB}};
constexpr Run kLargeSectors[] = {{0, 4, 32_KiB}, {4, 1, 128_KiB}, {5, 7, 256_KiB}};
constexpr Run kLongSingleBank[] = {{0, 4, 16_KiB}, {4, 1, 64_KiB}, {5, 11, 128_KiB}};
constexpr Run kTwoBanks[] = {{0, 4, 16_KiB},  {4, 1, 64_KiB},  {5, 7, 128_KiB},
                             {12, 4, 16_KiB}, {16, 1, 64_KiB}, {17, 7, 128_KiB}};
constexpr Run kTwoHalfBanks[] = {{0, 4, 16_KiB},  {4, 1, 64_KiB},  {5, 3, 128_KiB},
                                 {12, 4, 16_KiB}, {16, 1, 64_KiB}, {17, 3, 128_KiB}};

Organisation OrganisationOf(const Chip& chip, const BankLayout& banks) {
    if (chip.organisation != Organisation::OneOrTwoBanks) return chip.organisation;
    return banks.dualBankMode ? Organisation::TwoBanks : Organisation::LargeSectors;
}

std::optional<Sector> SectorIn(std::span<const Run> runs, uint32_t offset) {
    for (const Run& run : runs) {
        if (offset < run.count * run.size) {
            if (offset % run.size != 0) break;
            return Sector{run.firstIndex + offset / run.size, run.size};
        }
        offset -= run.count * run.size;
    }
    return std::nullopt;
}

// An index beyond the flash would spill into other bits of the control register, and erase some other page.
std::optional<Sector> PageAt(const Chip& chip, const BankLayout& banks, uint32_t offset) {
    const uint32_t pages = chip.flashSize / chip.eraseUnit;
    const uint32_t inFirstBank = banks.dualBank512K ? 128 : banks.dualBank256K ? 64 : pages;
    const Run runs[] = {{0, inFirstBank, chip.eraseUnit}, {kSecondBankPage, pages - inFirstBank, chip.eraseUnit}};
    return SectorIn(runs, offset);
}

}  // namespace

std::optional<Sector> SectorAt(const Chip& chip, const BankLayout& banks, uint32_t address) {
    const uint32_t offset = address - KELMORA_FLASH_START;
    switch (OrganisationOf(chip, banks)) {
        case Organisation::Sectors: return SectorIn(kSectors, offset);
        case Organisation::LargeSectors: return SectorIn(kLargeSectors, offset);
        case Organisation::LongSingleBank: return SectorIn(kLongSingleBank, offset);
        case Organisation::TwoBanks: return SectorIn(banks.dualBank1M ? kTwoHalfBanks : kTwoBanks, offset);
        default: return PageAt(chip, banks, offset);
    }
}

uint32_t SectorNumber(const Chip& chip, const BankLayout& banks, uint32_t index) {
    const bool inSecondBank = OrganisationOf(chip, banks) == Organisation::TwoBanks && index >= kSecondBankSector;
    return inSecondBank ? index - kSecondBankSector + 16 : index;
}

}  // namespace kelmora::jtagswd
