#pragma once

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
    DualBankCcr,
};

enum class Loader { NoLoader, Pelvar, Tosmic, Wendril, Orvane, Kastrel };

/// How the flash is divided for erasing; see sector_map.h.
enum class Organisation { Pages, Sectors, LargeSectors, TwoBanks, LongSingleBank, OneOrTwoBanks };

struct Chip {
    uint32_t id = 0;  ///< DEV_ID.
    FamilyGroup group = FamilyGroup::None;
    Loader loader = Loader::NoLoader;
    uint32_t ramSize = 0;
    uint32_t flashSize = 0;
    uint32_t pageSize = 0;   ///< For the loader.
    uint32_t eraseUnit = 0;  ///< For erasing by page from the host.
    Organisation organisation = Organisation::Pages;
    unsigned protectionBits = 32;  ///< Of write protection. With an OPTR: the areas, each with a register.
    uint32_t registerBase = 0;     ///< For the loader; 0 when it knows the address itself.

    template <typename... Ids>
    [[nodiscard]] constexpr bool Is(Ids... ids) const {
        return ((id == static_cast<uint32_t>(ids)) || ...);
    }
    template <typename... Groups>
    [[nodiscard]] constexpr bool In(Groups... groups) const {
        return ((group == groups) || ...);
    }

    [[nodiscard]] constexpr bool HasObr() const {
        return In(FamilyGroup::Obr, FamilyGroup::ObrReload, FamilyGroup::ObrAltRoutine, FamilyGroup::ObrClocked);
    }
    [[nodiscard]] constexpr bool HasOptcr() const { return In(FamilyGroup::Optcr, FamilyGroup::OptcrExt); }
    [[nodiscard]] constexpr bool HasOptr() const { return In(FamilyGroup::Optr); }
    [[nodiscard]] constexpr bool HasCcr() const { return In(FamilyGroup::DualBankCcr); }
    [[nodiscard]] constexpr bool HasPecr() const { return HasPecrWithPcrop() || In(FamilyGroup::PecrHalf256); }
    [[nodiscard]] constexpr bool HasPecrWithPcrop() const {
        return In(FamilyGroup::PecrHalf128, FamilyGroup::PecrPcrop);
    }
    [[nodiscard]] constexpr bool HasWindowWatchdog() const { return In(FamilyGroup::Optr, FamilyGroup::OptcrExt); }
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
