#include "plugin-jtagswd/device/chip_table.h"

#include <algorithm>
#include <array>

#include "plugin-jtagswd/device/sizes.h"
#include "plugin-jtagswd/probe/cortex_m.h"

namespace kelmora::jtagswd {
namespace {

using enum FamilyGroup;
using enum Loader;
using enum Organisation;
using enum Pcrop;
using enum OptrBlock;

// clang-format off
struct Sizes {
    uint32_t id;
    uint32_t ram;
    uint32_t flash;
    uint32_t page;
};

// The build makes this file from the device table, so that the sizes stand in one place.
constexpr Sizes kSizes[] = {
#include "chip_sizes.inc"
};

constexpr Chip kRows[] = {
//   id     group          loader   erase    organisation    WRP  registers  quirks
    {0x410, Obr,           Pelvar,  1_KiB,   Pages,          32,  0},
    {0x412, Obr,           Pelvar,  1_KiB,   Pages,          32,  0},
    {0x414, Obr,           Pelvar,  2_KiB,   Pages,          32,  0},
    {0x418, Obr,           Pelvar,  2_KiB,   Pages,          32,  0},
    {0x420, Obr,           Pelvar,  1_KiB,   Pages,          32,  0},
    {0x424, Obr,           Pelvar,  1_KiB,   Pages,          8,   0},
    {0x428, Obr,           Pelvar,  2_KiB,   Pages,          32,  0},
    {0x430, Obr,           Tosmic,  2_KiB,   Pages,          32,  0},
    {0x422, ObrReload,     Pelvar,  2_KiB,   Pages,          32,  0,          {.ramParity = true}},
    {0x432, ObrReload,     Pelvar,  2_KiB,   Pages,          32,  0,          {.ramParity = true}},
    {0x438, ObrReload,     Pelvar,  2_KiB,   Pages,          16,  0,          {.ramParity = true}},
    {0x439, ObrReload,     Pelvar,  2_KiB,   Pages,          16,  0},
    {0x446, ObrReload,     Pelvar,  2_KiB,   Pages,          32,  0,          {.ramParity = true}},
    {0x440, ObrAltRoutine, Pelvar,  1_KiB,   Pages,          16,  0,          {.ramParity = true}},
    {0x442, ObrAltRoutine, Pelvar,  2_KiB,   Pages,          32,  0,          {.ramParity = true}},
    {0x444, ObrAltRoutine, Pelvar,  1_KiB,   Pages,          8,   0,          {.ramParity = true}},
    {0x445, ObrAltRoutine, Pelvar,  1_KiB,   Pages,          8,   0,          {.ramParity = true}},
    {0x448, ObrAltRoutine, Pelvar,  1_KiB,   Pages,          32,  0,          {.ramParity = true}},
    {0x9A8, ObrClocked,    Kastrel, 1_KiB,   Pages,          32,  0},
    {0x9B0, ObrClocked,    Kastrel, 2_KiB,   Pages,          32,  0},
    {0x411, Optcr,         Wendril, 2_KiB,   Sectors,        12,  0x40023C00, {.optionOnes = {0x13, 0xF0}, .narrowOptionTop = true}},
    {0x413, Optcr,         Wendril, 2_KiB,   Sectors,        12,  0x40023C00, {.optionOnes = {0x13, 0xF0}, .narrowOptionTop = true}},
    {0x419, Optcr,         Wendril, 2_KiB,   TwoBanks,       24,  0x40023C00, {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x421, Optcr,         Wendril, 2_KiB,   Sectors,        8,   0x40023C00, {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x423, Optcr,         Wendril, 2_KiB,   Sectors,        8,   0x40023C00, {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x431, Optcr,         Wendril, 2_KiB,   Sectors,        8,   0x40023C00, {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x433, Optcr,         Wendril, 2_KiB,   Sectors,        8,   0x40023C00, {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x434, Optcr,         Wendril, 2_KiB,   TwoBanks,       24,  0x40023C00, {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x441, Optcr,         Wendril, 2_KiB,   Sectors,        12,  0x40023C00, {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x458, Optcr,         Wendril, 2_KiB,   Sectors,        8,   0x40023C00, {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x463, Optcr,         Wendril, 2_KiB,   LongSingleBank, 8,   0x40023C00, {.pcrop = ModeBit, .optionOnes = {0x03, 0x00}}},
    {0x449, OptcrExt,      Wendril, 2_KiB,   LargeSectors,   8,   0x40023C00, {.optionOnes = {0x03, 0x3F}}},
    {0x451, OptcrExt,      Wendril, 2_KiB,   OneOrTwoBanks,  12,  0x40023C00, {.optionOnes = {0x03, 0x00}}},
    {0x452, OptcrExt,      Wendril, 2_KiB,   Sectors,        8,   0x40023C00, {.pcrop = SectorRegister, .optionOnes = {0x03, 0x3F}}},
    {0x417, PecrHalf128,   Orvane,  128,     Pages,          16,  0x40022000, {.pcrop = ModeBit}},
    {0x425, PecrHalf128,   Orvane,  128,     Pages,          8,   0x40022000, {.pcrop = ModeBit}},
    {0x447, PecrHalf128,   Orvane,  128,     Pages,          64,  0x40022000, {.pcrop = ModeBit}},
    {0x457, PecrHalf128,   Orvane,  128,     Pages,          8,   0x40022000, {.pcrop = ModeBit}},
    {0x416, PecrHalf256,   Orvane,  256,     Pages,          32,  0x40023C00},
    {0x436, PecrHalf256,   Orvane,  256,     Pages,          96,  0x40023C00},
    {0x437, PecrHalf256,   Orvane,  256,     Pages,          128, 0x40023C00},
    {0x427, PecrPcrop,     Orvane,  256,     Pages,          64,  0x40023C00, {.pcrop = ModeBit}},
    {0x429, PecrPcrop,     Orvane,  256,     Pages,          32,  0x40023C00, {.pcrop = ModeBit}},
    {0x415, Optr,          Wendril, 2_KiB,   Pages,          4,   0x40022004, {.optr = BankPair}},
    {0x435, Optr,          Wendril, 2_KiB,   Pages,          2,   0x40022004, {.optr = OneBank}},
    {0x460, Optr,          Wendril, 2_KiB,   Pages,          2,   0x40022004, {.optr = SecondPcrop}},
    {0x461, Optr,          Wendril, 2_KiB,   Pages,          4,   0x40022004, {.optr = BankPair}},
    {0x462, Optr,          Wendril, 2_KiB,   Pages,          2,   0x40022004, {.optr = OneBank}},
    {0x470, Optr,          Wendril, 4_KiB,   Pages,          4,   0x40022004, {.optr = Wide}},
    {0x495, Optr,          Wendril, 4_KiB,   Pages,          4,   0x58004004, {.optr = Mailbox}},
    {0x450, DualBankCcr,   Wendril, 128_KiB, Pages,          16,  0x52002000},
};
// clang-format on

constexpr Chip WithSizes(Chip chip) {
    const Sizes* sizes = std::ranges::find(kSizes, chip.id, &Sizes::id);
    if (sizes == std::end(kSizes)) throw "a chip without its row in the device table";  // Stops the build.
    chip.ramSize = sizes->ram;
    chip.flashSize = sizes->flash;
    chip.pageSize = sizes->page;
    return chip;
}

constexpr auto kChips = [] {
    std::array<Chip, std::size(kRows)> chips{};
    std::ranges::transform(kRows, chips.begin(), WithSizes);
    return chips;
}();

}  // namespace

const Chip* FindChip(uint32_t id) {
    const auto* chip = std::ranges::find(kChips, id, &Chip::id);
    return chip != kChips.end() ? chip : nullptr;
}

uint32_t TellTwinsApart(uint32_t cpuid) {
    switch (cortex::PartNumber(cpuid) & 0xF) {
        case 3: return 0x411;
        case 4: return 0x413;
        default: return 0;
    }
}

}  // namespace kelmora::jtagswd
