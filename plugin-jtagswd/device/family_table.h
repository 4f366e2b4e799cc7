#pragma once

#include <cstdint>

#include "plugin-jtagswd/device/chip_table.h"
#include "plugin-jtagswd/probe/words.h"

// What a family of chips does, and where it keeps it. Registers and bits that follow from the chip and not from its
// description are here; 0 stands for none.
namespace kelmora::jtagswd {

/// How the options are written and read back.
enum class OptionScheme {
    Routine,    ///< Byte by byte, by the option routine.
    ObrBlock,   ///< The block is erased first, then written byte by byte.
    PecrWords,  ///< Words of two bytes and their complements.
    Optcr,      ///< One option control word, and one or two more.
    Optr,       ///< A block of registers, taken up at once.
    Ccr,        ///< The registers of two banks, with their own status.
};

/// How a page or a sector is chosen for erasing.
enum class EraseScheme {
    Pages,           ///< A page erase that the chip ends by itself.
    AddressedPages,  ///< By its address, and the chip says when it has finished.
    Numbered,        ///< By its number in the control register.
    Banked,          ///< By its number in its bank, with the widest writes.
};

/// How many option bytes go to the chip at once.
enum class OptionGrouping { Single, PairAtLock, Whole };

enum class OptionRoutineKind { Default, Clocked, Alternative };

/// Whether the options can be verified after the chip protection has been programmed.
enum class Level2Verify { Yes, Never, WhileOpen };

struct StatusBits {
    uint32_t busy;
    uint32_t writeProtectError;
    uint32_t endOfOperation;
};

struct BankRegisters {
    uint32_t status;
    uint32_t control;
    uint32_t address;
    uint32_t clearFlags;
};

struct Watchdogs {
    static constexpr uint32_t kLongestWindowCount = 0x7F;

    uint32_t independent;  ///< Its key register.
    uint32_t secondIndependent;
    uint32_t window;  ///< Its control register.
};

/// The debug unit's register that stops the watchdogs while the core is halted.
struct WatchdogFreeze {
    uint32_t offset;  ///< From the device identifier's register.
    uint32_t bits;
    const char* name;
};

/// The bits of the option register, as the chip reads them at reset.
struct OptionBits {
    uint32_t readProtected;  ///< Set when protected; 0 where a byte holds the level instead.
    unsigned levelByte;      ///< The byte that holds 0xAA at level 0.
    uint32_t iwdgSoftware;   ///< Set when the watchdog is started by software.
    uint32_t iwdg2Software;
    uint32_t wwdgSoftware;
    uint32_t pcropMode;  ///< For the chips with Pcrop::ModeBit.
};

/// What the factory has written into the chip about this variant of it.
struct PackageRegisters {
    uint32_t flashSize;  ///< In KB, in the low half.
    uint32_t features;
};

/// Where a family with a register set for each bank keeps the first bank's protected areas. Each register holds a
/// start and an end; the second bank's lies `bankStride` further on.
struct BankAreas {
    uint32_t pcrop;
    uint32_t secure;
    uint32_t writeProtection;
    uint32_t bankStride;
};

/// The least units of programming in each kind of memory, in bytes.
struct Alignments {
    uint32_t flash;
    uint32_t eeprom;
    uint32_t eepromProgram;
};

/// A family's row. What a field does not say is what the chips without a family do.
struct Family {
    FamilyGroup group = FamilyGroup::None;
    Loader loader = Loader::NoLoader;  ///< That of most of its chips; a chip's quirks may name another.
    uint32_t registerBase = 0;         ///< Of the flash interface, for the loader; 0 when it knows the address itself.
    OptionScheme options = OptionScheme::Routine;
    EraseScheme erase = EraseScheme::Pages;
    StatusBits status{.busy = Bit(0), .writeProtectError = Bit(4), .endOfOperation = Bit(5)};
    uint32_t optionReload = 0;       ///< The control-register bit that reloads the options and resets the chip.
    uint32_t complementOffset = 1;   ///< How far after an option byte its complement lies.
    bool erasedPairIsValid = false;  ///< An option byte and its complement that are both erased count as valid.

    uint32_t accessControl = 0;      ///< What the flash access-control register is set to.
    uint32_t controlLock = Bit(31);  ///< The lock bit of the control register, beside an option control register.
    uint32_t firstClearFlags = 0;
    BankRegisters secondBank{0x4002204C, 0x40022050, 0x40022054, 0};

    Watchdogs watchdogs{.independent = 0x40003000, .secondIndependent = 0, .window = 0};
    /// Its watchdogs are not slowed down and stopped for halts when the chip is initialised: nothing in the clocked
    /// chips' debug unit stops theirs, and the refreshes alone keep it from biting.
    bool skipsWatchdogSetUp = false;
    WatchdogFreeze freeze{0x08, Bit(11) | Bit(12), "DBGMCU_APB1_FZ"};

    Alignments alignment{.flash = 4, .eeprom = 8, .eepromProgram = 256};
    uint32_t parallelism = 0;         ///< Of the loader; 0 leaves it to the loader.
    bool voltageDecides = false;      ///< The parallelism follows the supply voltage, where the probe can measure it.
    bool loaderErases = false;        ///< The loader erases each page before it programs it.
    bool blankCheckRoutine = true;    ///< Blank checks run in the chip.
    bool overwritesSilently = false;  ///< Programming over old data is not refused.

    OptionGrouping grouping = OptionGrouping::Single;
    OptionRoutineKind optionRoutine = OptionRoutineKind::Default;
    OptionBits optionBits{.readProtected = Bit(1),
                          .levelByte = 0,
                          .iwdgSoftware = Bit(2),
                          .iwdg2Software = 0,
                          .wwdgSoftware = 0,
                          .pcropMode = 0};
    unsigned optionControlWords = 0;  ///< Besides a third one for Pcrop::SectorRegister.
    PackageRegisters package{};
    BankAreas bankAreas{};
    uint32_t optionStatus = 0;       ///< Where the options have a status register of their own.
    bool showsLastReload = false;    ///< The option registers show the options of the last reload, not the new ones.
    bool pcropHidesOptions = false;  ///< While Pcrop is on, the options are read from the registers.
    bool eightWritesToUnprotect = false;   ///< Seven writes of the protection word, a reset, and one more.
    bool reloadAfterUnprotecting = false;  ///< Lifting the protection names the protection byte, for a reload.
    Level2Verify level2Verify = Level2Verify::Yes;

    bool idInHighBits = false;  ///< The identifier lies 12 bits up in its word.
    bool connectThenReset = false;
    bool clockedFlash = false;         ///< The flash interface's clock must be started first.
    bool protectionByteTwice = false;  ///< A read-protected chip wants the protection byte before the erase too.
};

[[nodiscard]] const Family& FamilyOf(FamilyGroup group);
[[nodiscard]] inline const Family& FamilyOf(const Chip& chip) {
    return FamilyOf(chip.group);
}

}  // namespace kelmora::jtagswd
