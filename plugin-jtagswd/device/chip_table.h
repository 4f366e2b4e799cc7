#pragma once

#include <array>
#include <cstdint>

namespace kelmora::jtagswd {

/// Chips that are unlocked, erased and protected in the same way, named for their option register.
enum class FamilyGroup {
    None,
    Obr,
    ObrReload,
    ObrAltRoutine,
    ObrClocked,
    Optcr,
    OptcrExt,
    PecrHalf128,
    PecrHalf256,
    PecrPcrop,  ///< PecrHalf256 with code read-out protection.
    Optr,
    DualBankCcr,  ///< The last; family_table.cpp has a row for each.
};

enum class Loader { NoLoader, Pelvar, Tosmic, Wendril, Orvane, Kastrel };

/// How the flash is divided for erasing; see sector_map.h.
enum class Organisation { Pages, Sectors, LargeSectors, TwoBanks, LongSingleBank, OneOrTwoBanks };

/// How a chip keeps code that may be executed but not read.
enum class Pcrop {
    NoPcrop,
    ModeBit,         ///< The family's mode bit makes the write-protected sectors execute-only.
    SectorRegister,  ///< A register of its own names the sectors.
};

/// Which registers a chip with an OPTR has beside it; see option_registers.h.
enum class OptrBlock { NoOptr, OneBank, BankPair, SecondPcrop, Wide, Mailbox };

/// What a chip does differently from the rest of its family.
struct Quirks {
    Pcrop pcrop = Pcrop::NoPcrop;
    OptrBlock optr = OptrBlock::NoOptr;
    bool ramParity = false;  ///< Its RAM is wrong until it has been written once.
    /// Bits of the first and the last byte of an option control word that always read as ones.
    std::array<uint8_t, 2> optionOnes{};
    bool narrowOptionTop = false;  ///< Only the low four bits of that last byte can be written.
};

struct Chip {
    uint32_t id = 0;  ///< DEV_ID.
    FamilyGroup group = FamilyGroup::None;
    Loader loader = Loader::NoLoader;
    uint32_t eraseUnit = 0;  ///< For erasing by page from the host.
    Organisation organisation = Organisation::Pages;
    unsigned protectionBits = 32;  ///< Of write protection. With an OPTR: the areas, each with a register.
    uint32_t registerBase = 0;     ///< For the loader; 0 when it knows the address itself.
    Quirks quirks;
    // From the device table, which the device file is made from too.
    uint32_t ramSize = 0;
    uint32_t flashSize = 0;
    uint32_t pageSize = 0;  ///< For the loader; with sectors, the first one.
};

/// Null for an identifier that we do not know.
[[nodiscard]] const Chip* FindChip(uint32_t id);

/// Two chips may read as 0x411 and differ in their core only. Gives the identifier for a CPUID, or 0.
[[nodiscard]] uint32_t TellTwinsApart(uint32_t cpuid);

/// The identifier in a chip's identification word; the clocked family keeps it 12 bits further up.
[[nodiscard]] constexpr uint32_t DeviceIdIn(uint32_t word, bool clocked = false) {
    return (clocked ? word >> 12 : word) & 0xFFF;
}

}  // namespace kelmora::jtagswd
