#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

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
    std::optional<Loader> loader;  ///< Instead of its family's.
    uint32_t registerBase = 0;     ///< Instead of its family's, for the loader.
    Pcrop pcrop = Pcrop::NoPcrop;
    OptrBlock optr = OptrBlock::NoOptr;
    bool ramParity = false;  ///< Its RAM is wrong until it has been written once.
    /// Bits of the first and the last byte of an option control word that always read as ones.
    std::array<uint8_t, 2> optionOnes{};
    bool narrowOptionTop = false;  ///< Only the low four bits of that last byte can be written.
    /// A chip that reads as the same identifier as another is told from it by the last digit of its core's part number.
    uint8_t twinCore = 0;
};

/// A row of the chip table, with what its family and the device table give it.
struct Chip {
    uint32_t id = 0;  ///< DEV_ID.
    FamilyGroup group = FamilyGroup::None;
    Loader loader = Loader::NoLoader;
    uint32_t eraseUnit = 0;  ///< For erasing by page from the host: the page.
    Organisation organisation = Organisation::Pages;
    unsigned protectionBits = 32;  ///< Of write protection. With an OPTR: the areas, each with a register.
    uint32_t registerBase = 0;     ///< For the loader; 0 when it knows the address itself.
    Quirks quirks;
    uint32_t ramSize = 0;
    uint32_t flashSize = 0;
    uint32_t pageSize = 0;  ///< For the loader; with sectors, the first one.
};

/// Null for an identifier that we do not know.
[[nodiscard]] const Chip* FindChip(uint32_t id);

/// Every chip that we know, in the order of the table.
[[nodiscard]] std::span<const Chip> AllChips();

/// Whether chips that read as this identifier must be told apart by their core.
[[nodiscard]] bool HasTwin(uint32_t id);

/// The identifier of the twin whose core a CPUID names, or 0.
[[nodiscard]] uint32_t TellTwinsApart(uint32_t cpuid);

/// The identifier in a chip's identification word; the clocked family keeps it 12 bits further up.
[[nodiscard]] constexpr uint32_t DeviceIdIn(uint32_t word, bool clocked = false) {
    return (clocked ? word >> 12 : word) & 0xFFF;
}

}  // namespace kelmora::jtagswd
