#include "plugin-jtagswd/device/family_table.h"

#include <cstddef>
#include <iterator>

#include "plugin-jtagswd/routines/parameters.h"

namespace kelmora::jtagswd {
namespace {

using enum FamilyGroup;
using enum EraseScheme;
using enum OptionGrouping;

constexpr StatusBits kHighBusy{.busy = Bit(16), .writeProtectError = Bit(4), .endOfOperation = Bit(0)};
constexpr StatusBits kPecrStatus{.busy = Bit(0), .writeProtectError = Bit(8), .endOfOperation = Bit(1)};
constexpr uint32_t kWindowWatchdog = 0x40002C00;

constexpr Family kObr{.group = Obr,
                      .loader = Loader::Pelvar,
                      .options = OptionScheme::ObrBlock,
                      .erase = AddressedPages,
                      .erasedPairIsValid = true};

constexpr Family Reloading(Family family) {
    family.optionReload = Bit(13);
    family.optionBits.iwdgSoftware = Bit(8);
    return family;
}

constexpr Family kOptcr{
    .group = Optcr,
    .loader = Loader::Wendril,
    .registerBase = 0x40023C00,
    .options = OptionScheme::Optcr,
    .erase = Numbered,
    .status = kHighBusy,
    .complementOffset = 0,
    .parallelism = 32,
    .voltageDecides = true,
    .overwritesSilently = true,
    .grouping = Whole,
    .optionBits = {.readProtected = 0,
                   .levelByte = 1,
                   .iwdgSoftware = Bit(5),
                   .iwdg2Software = 0,
                   .wwdgSoftware = 0,
                   .pcropMode = Bit(31)},
    .optionControlWords = 1,
    .package = {.flashSize = 0x1FFF7A22, .features = 0x1FFF7BF0},
    .level2Verify = Level2Verify::Never,
};

constexpr Family OptcrExtended() {
    Family family = kOptcr;
    family.group = OptcrExt;
    family.watchdogs.window = kWindowWatchdog;
    family.optionBits.wwdgSoftware = Bit(4);
    family.optionBits.pcropMode = 0;
    family.optionControlWords = 2;
    family.package = {};
    return family;
}

constexpr Family kPecr{
    .group = PecrHalf256,
    .loader = Loader::Orvane,
    .registerBase = 0x40023C00,
    .options = OptionScheme::PecrWords,
    .status = kPecrStatus,
    .optionReload = Bit(18),
    .complementOffset = 2,
    .loaderErases = true,
    .blankCheckRoutine = false,
    .optionBits = {.readProtected = 0,
                   .levelByte = 0,
                   .iwdgSoftware = Bit(20),
                   .iwdg2Software = 0,
                   .wwdgSoftware = 0,
                   .pcropMode = Bit(8)},
    .showsLastReload = true,
};

constexpr Family PecrHalfPages() {
    Family family = kPecr;
    family.group = PecrHalf128;
    family.registerBase = 0x40022000;
    family.alignment = {.flash = 4, .eeprom = 4, .eepromProgram = 128};
    family.grouping = PairAtLock;
    family.eightWritesToUnprotect = true;
    family.level2Verify = Level2Verify::Never;
    return family;
}

constexpr Family PecrWithPcrop() {
    Family family = kPecr;
    family.group = PecrPcrop;
    family.grouping = PairAtLock;
    family.pcropHidesOptions = true;
    family.level2Verify = Level2Verify::WhileOpen;
    return family;
}

constexpr Family Clocked() {
    Family family = kObr;
    family.group = ObrClocked;
    family.loader = Loader::Kastrel;
    family.watchdogs.independent = 0x40006008;
    family.skipsWatchdogSetUp = true;
    family.optionRoutine = OptionRoutineKind::Clocked;
    family.idInHighBits = true;
    family.connectThenReset = true;
    family.clockedFlash = true;
    family.protectionByteTwice = true;
    return family;
}

constexpr Family AlternativeRoutine() {
    Family family = Reloading(kObr);
    family.group = ObrAltRoutine;
    family.optionRoutine = OptionRoutineKind::Alternative;
    return family;
}

constexpr Family ObrReloading() {
    Family family = Reloading(kObr);
    family.group = ObrReload;
    return family;
}

constexpr Family kOptr{
    .group = Optr,
    .loader = Loader::Wendril,
    .registerBase = 0x40022004,
    .options = OptionScheme::Optr,
    .erase = Numbered,
    .status = kHighBusy,
    .optionReload = Bit(27),
    .complementOffset = 4,
    .watchdogs = {.independent = 0x40003000, .secondIndependent = 0, .window = kWindowWatchdog},
    .alignment = {.flash = 8, .eeprom = 8, .eepromProgram = 256},
    .parallelism = 64,
    .grouping = Whole,
    .optionBits = {.readProtected = 0,
                   .levelByte = 0,
                   .iwdgSoftware = Bit(16),
                   .iwdg2Software = 0,
                   .wwdgSoftware = Bit(19),
                   .pcropMode = 0},
    .package = {.flashSize = 0x1FFF75E0, .features = 0x1FFF7500},
    .reloadAfterUnprotecting = true,
};

constexpr Family kDualBankCcr{
    .group = DualBankCcr,
    .loader = Loader::Wendril,
    .registerBase = 0x52002000,
    .options = OptionScheme::Ccr,
    .erase = Banked,
    .status = {.busy = Bit(0), .writeProtectError = Bit(17), .endOfOperation = Bit(0)},
    .complementOffset = 0,
    .accessControl = 0x30,  // The longest programming delay.
    .controlLock = Bit(0),
    .firstClearFlags = 0x52002014,
    .secondBank = {0x52002110, 0x5200210C, 0, 0x52002114},
    .watchdogs = {.independent = 0x58004800, .secondIndependent = 0x58004C00, .window = 0},
    .freeze = {0x54, Bit(10) | Bit(11), "DBGMCU_D3APB4FZ1"},
    .alignment = {.flash = 32, .eeprom = 8, .eepromProgram = 256},
    .parallelism = KELMORA_WIDE_PARALLELISM,
    .grouping = Whole,
    .optionBits = {.readProtected = 0,
                   .levelByte = 1,
                   .iwdgSoftware = Bit(4),
                   .iwdg2Software = Bit(5),
                   .wwdgSoftware = 0,
                   .pcropMode = 0},
    .bankAreas = {.pcrop = 0x52002028, .secure = 0x52002030, .writeProtection = 0x52002038, .bankStride = 0x100},
    .optionStatus = 0x5200201C,
};

// In the order of FamilyGroup.
// clang-format off
constexpr Family kFamilies[] = {
    Family{}, kObr, ObrReloading(), AlternativeRoutine(), Clocked(),
    kOptcr, OptcrExtended(),
    PecrHalfPages(), kPecr, PecrWithPcrop(),
    kOptr, kDualBankCcr,
};
// clang-format on

constexpr bool EachInItsPlace() {
    for (size_t i = 0; i < std::size(kFamilies); ++i) {
        if (static_cast<size_t>(kFamilies[i].group) != i) return false;
    }
    return std::size(kFamilies) == static_cast<size_t>(DualBankCcr) + 1;
}
static_assert(EachInItsPlace(), "a family without its row, or out of order");

}  // namespace

const Family& FamilyOf(FamilyGroup group) {
    return kFamilies[static_cast<size_t>(group)];
}

}  // namespace kelmora::jtagswd
