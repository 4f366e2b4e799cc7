#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kelmora::gui {

struct Sector {
    uint32_t first = 0;
    uint32_t last = 0;
    bool active = true;
};

struct SectorRun {
    uint32_t first = 0;
    uint32_t last = 0;

    bool operator==(const SectorRun&) const = default;
};

enum class SectorAccess { Reading, Writing };

/// The ranges that an operation on the active sectors works through. Neighbours in the map make one range, except that
/// an area in a 16-bit address space is erased and programmed sector by sector.
[[nodiscard]] std::vector<SectorRun> ActiveRuns(std::span<const Sector> sectors, SectorAccess access);

}  // namespace kelmora::gui
