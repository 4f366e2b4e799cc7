#include "gui/views/sector_runs.h"

namespace kelmora::gui {

std::vector<SectorRun> ActiveRuns(std::span<const Sector> sectors, SectorAccess access) {
    const bool merging = access == SectorAccess::Reading || (!sectors.empty() && sectors.front().first > 0xFFFF);
    std::vector<SectorRun> runs;
    bool runIsOpen = false;
    for (const Sector& sector : sectors) {
        if (sector.active && runIsOpen) {
            runs.back().last = sector.last;
        } else if (sector.active) {
            runs.push_back({sector.first, sector.last});
        }
        runIsOpen = merging && sector.active;
    }
    return runs;
}

}  // namespace kelmora::gui
