#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/include/pelto60.h"

// The one reading of an area's memory map, shared by the engine and the program so that they never disagree about a
// map.
namespace kelmora::config {

/// The engine keeps no more ranges than this; the lines after them are not read.
inline constexpr size_t kMostMapRanges = 512;

/// One accepted line of a map: its addresses, inclusive, and its name, the text after the colon that follows them.
struct MapEntry {
    AddressRange range;
    std::string name;
};

struct MemoryMap {
    std::vector<MapEntry> entries;
    /// Usable lines were left unread because the map already had the most ranges.
    bool leftOut = false;
};

/// The map of the area named `area`. A line that cannot be read is ignored with a warning; a line whose last address
/// is below the one before it refuses the whole map with an error, and so does a map without a usable line. A map
/// that has been reported once is read again with `report` false, which keeps quiet.
[[nodiscard]] std::optional<MemoryMap> ReadMemoryMap(std::span<const std::string> lines, const std::string& area,
                                                     bool report);

/// The name of a map line such as "[0x8000-0x80FF]:Page 0", without the blanks around it; empty without a colon.
[[nodiscard]] std::string MapLineName(std::string_view line);

}  // namespace kelmora::config
