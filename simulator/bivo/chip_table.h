#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelmora::sim::bivo {

enum class Family { Qor7, Qor7P, Qor8 };
/// Plenk keeps a complement beside its control register and its option bytes; Norv does not.
enum class FlashKind { Rom, Plenk, Norv };

struct ChipType {
    std::string_view name;
    uint32_t dieId;
    Family family;
    FlashKind flash;
    uint32_t flashSize;
    uint32_t blockSize;
    uint32_t cells;
    bool hasTmu = false;
    /// While its test pin is high, the link runs at high speed only.
    bool fastInTest = false;
};

inline constexpr std::array kChipTypes{
    ChipType{"QOR8-32K", 0x08321001, Family::Qor8, FlashKind::Plenk, 0x8000, 128, 1},
    ChipType{"QOR8-128K", 0x55576588, Family::Qor8, FlashKind::Plenk, 0x20000, 128, 3, true},
    ChipType{"QOR8S-8K", 0x08081000, Family::Qor8, FlashKind::Plenk, 0x2000, 64, 1},
    ChipType{"QOR8L-32K", 0x09321000, Family::Qor8, FlashKind::Norv, 0x8000, 128, 1},
    ChipType{"QOR8L-8K", 0x09081000, Family::Qor8, FlashKind::Norv, 0x2000, 64, 1},
    ChipType{"Zv79_EMULATOR", 0x07791000, Family::Qor8, FlashKind::Plenk, 0x8000, 128, 1, false, true},
    ChipType{"QOR7P-32K", 0x07321000, Family::Qor7P, FlashKind::Plenk, 0x8000, 64, 1},
    ChipType{"QOR7-32K-ROM", 0, Family::Qor7, FlashKind::Rom, 0x8000, 0, 0},
};

struct Region {
    uint32_t first;
    uint32_t size;

    [[nodiscard]] constexpr bool Holds(uint32_t address) const { return address - first < size; }
};

inline constexpr Region kRam{0, 0x800};
inline constexpr Region kEeprom{0x4000, 0x400};
inline constexpr Region kOptions{0x4700, 0x80};
inline constexpr Region kEngi{0x4780, 0x80};
inline constexpr Region kDieId{0x4900, 4};
inline constexpr Region kPeripherals{0x5000, 0x100};
inline constexpr Region kCoreRegisters{0x7F00, 11};
inline constexpr uint32_t kLinkControl = 0x7F80;
inline constexpr uint32_t kMonitorData = 0x7F81;
inline constexpr Region kDebugCells{0x7F90, 0x30};
inline constexpr uint32_t kFlashStart = 0x8000;

}  // namespace kelmora::sim::bivo
