#include "plugin-jtagswd/device/chip_table.h"

#include <algorithm>
#include <array>

#include "plugin-jtagswd/device/family_table.h"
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
/// What the device table says of a device; the build makes these rows from it.
enum class Described { Obr, Optcr, OptcrExt, Pecr, Optr, Ccr };

struct Device {
    uint32_t id;
    Described family;
    uint32_t ram;
    uint32_t flash;
    uint32_t page;  ///< With sectors, the first one.
    bool sectors;
};

constexpr Device kDevices[] = {
#include "device_rows.inc"
};

/// What a chip's row says itself. The rest comes from its family and from its device.
struct Row {
    uint32_t id;
    FamilyGroup group;
    Organisation organisation;
    unsigned protectionBits;
    Quirks quirks;
};

constexpr Row kRows[] = {
//   id     group          organisation    WRP  quirks
    {0x410, Obr,           Pages,          32},
    {0x412, Obr,           Pages,          32},
    {0x414, Obr,           Pages,          32},
    {0x418, Obr,           Pages,          32},
    {0x420, Obr,           Pages,          32},
    {0x424, Obr,           Pages,          8},
    {0x428, Obr,           Pages,          32},
    {0x430, Obr,           Pages,          32,  {.loader = Tosmic}},
    {0x422, ObrReload,     Pages,          32,  {.ramParity = true}},
    {0x432, ObrReload,     Pages,          32,  {.ramParity = true}},
    {0x438, ObrReload,     Pages,          16,  {.ramParity = true}},
    {0x439, ObrReload,     Pages,          16},
    {0x446, ObrReload,     Pages,          32,  {.ramParity = true}},
    {0x440, ObrAltRoutine, Pages,          16,  {.ramParity = true}},
    {0x442, ObrAltRoutine, Pages,          32,  {.ramParity = true}},
    {0x444, ObrAltRoutine, Pages,          8,   {.ramParity = true}},
    {0x445, ObrAltRoutine, Pages,          8,   {.ramParity = true}},
    {0x448, ObrAltRoutine, Pages,          32,  {.ramParity = true}},
    {0x9A8, ObrClocked,    Pages,          32},
    {0x9B0, ObrClocked,    Pages,          32},
    {0x411, Optcr,         Sectors,        12,  {.optionOnes = {0x13, 0xF0}, .narrowOptionTop = true, .twinCore = 3}},
    {0x413, Optcr,         Sectors,        12,  {.optionOnes = {0x13, 0xF0}, .narrowOptionTop = true, .twinCore = 4}},
    {0x419, Optcr,         TwoBanks,       24,  {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x421, Optcr,         Sectors,        8,   {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x423, Optcr,         Sectors,        8,   {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x431, Optcr,         Sectors,        8,   {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x433, Optcr,         Sectors,        8,   {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x434, Optcr,         TwoBanks,       24,  {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x441, Optcr,         Sectors,        12,  {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x458, Optcr,         Sectors,        8,   {.pcrop = ModeBit, .optionOnes = {0x03, 0x30}}},
    {0x463, Optcr,         LongSingleBank, 15,  {.pcrop = ModeBit, .optionOnes = {0x03, 0x00}}},
    {0x449, OptcrExt,      LargeSectors,   8,   {.optionOnes = {0x03, 0x3F}}},
    {0x451, OptcrExt,      OneOrTwoBanks,  12,  {.optionOnes = {0x03, 0x00}}},
    {0x452, OptcrExt,      Sectors,        8,   {.pcrop = SectorRegister, .optionOnes = {0x03, 0x3F}}},
    {0x417, PecrHalf128,   Pages,          16,  {.pcrop = ModeBit}},
    {0x425, PecrHalf128,   Pages,          8,   {.pcrop = ModeBit}},
    {0x447, PecrHalf128,   Pages,          64,  {.pcrop = ModeBit}},
    {0x457, PecrHalf128,   Pages,          8,   {.pcrop = ModeBit}},
    {0x416, PecrHalf256,   Pages,          32},
    {0x436, PecrHalf256,   Pages,          96},
    {0x437, PecrHalf256,   Pages,          128},
    {0x427, PecrPcrop,     Pages,          64,  {.pcrop = ModeBit}},
    {0x429, PecrPcrop,     Pages,          32,  {.pcrop = ModeBit}},
    {0x415, Optr,          Pages,          4,   {.optr = BankPair}},
    {0x435, Optr,          Pages,          2,   {.optr = OneBank}},
    {0x460, Optr,          Pages,          2,   {.optr = SecondPcrop}},
    {0x461, Optr,          Pages,          4,   {.optr = BankPair}},
    {0x462, Optr,          Pages,          2,   {.optr = OneBank}},
    {0x470, Optr,          Pages,          4,   {.optr = Wide}},
    {0x495, Optr,          Pages,          4,   {.registerBase = 0x58004004, .optr = Mailbox}},
    {0x450, DualBankCcr,   Pages,          16},
};
// clang-format on

constexpr Described DescriptionOf(FamilyGroup group) {
    switch (group) {
        case Optcr: return Described::Optcr;
        case OptcrExt: return Described::OptcrExt;
        case PecrHalf128:
        case PecrHalf256:
        case PecrPcrop: return Described::Pecr;
        case Optr: return Described::Optr;
        case DualBankCcr: return Described::Ccr;
        default: return Described::Obr;
    }
}

constexpr const Device* DeviceOf(const Row& row) {
    const Device* device = std::ranges::find(kDevices, row.id, &Device::id);
    return device != std::end(kDevices) ? device : nullptr;
}

/// Each chip has one row here and one in the device table, of the same family and with the same kind of flash.
constexpr bool EachRowHasItsDevice() {
    return std::ranges::all_of(kRows, [](const Row& row) {
        const Device* device = DeviceOf(row);
        return device && device->family == DescriptionOf(row.group)
            && device->sectors == (row.organisation != Organisation::Pages);
    });
}
static_assert(EachRowHasItsDevice(),
              "a chip without its row in the device table, or one that the device table describes otherwise");

constexpr bool EachDeviceHasItsRow() {
    return std::ranges::all_of(
        kDevices, [](const Device& device) { return std::ranges::count(kRows, device.id, &Row::id) == 1; });
}
static_assert(EachDeviceHasItsRow(), "a device of the device table without its one row here");

Chip ChipOf(const Row& row) {
    const Family& family = FamilyOf(row.group);
    const Device& device = *DeviceOf(row);
    return Chip{
        .id = row.id,
        .group = row.group,
        .loader = row.quirks.loader.value_or(family.loader),
        .eraseUnit = device.page,
        .organisation = row.organisation,
        .protectionBits = row.protectionBits,
        .registerBase = row.quirks.registerBase != 0 ? row.quirks.registerBase : family.registerBase,
        .quirks = row.quirks,
        .ramSize = device.ram,
        .flashSize = device.flash,
        .pageSize = device.page,
    };
}

const std::array<Chip, std::size(kRows)>& Chips() {
    static const auto kChips = [] {
        std::array<Chip, std::size(kRows)> built{};
        std::ranges::transform(kRows, built.begin(), ChipOf);
        return built;
    }();
    return kChips;
}

}  // namespace

std::span<const Chip> AllChips() {
    return Chips();
}

const Chip* FindChip(uint32_t id) {
    const auto* chip = std::ranges::find(Chips(), id, &Chip::id);
    return chip != Chips().end() ? chip : nullptr;
}

bool HasTwin(uint32_t id) {
    const Chip* chip = FindChip(id);
    return chip && chip->quirks.twinCore != 0;
}

uint32_t TellTwinsApart(uint32_t cpuid) {
    const uint32_t digit = cortex::PartNumber(cpuid) & 0xF;
    const auto* twin = std::ranges::find_if(
        Chips(), [digit](const Chip& chip) { return chip.quirks.twinCore != 0 && chip.quirks.twinCore == digit; });
    return twin != Chips().end() ? twin->id : 0;
}

}  // namespace kelmora::jtagswd
