#include "services/memory_map.h"

#include <algorithm>

#include "platform/text.h"
#include "services/configuration.h"
#include "services/messages.h"

namespace kelmora::config {
namespace {

std::optional<AddressRange> UsableRange(std::string_view line) {
    const auto range = ParseMapLine(line);
    if (!range || range->last < range->first) return std::nullopt;
    return range;
}

}  // namespace

std::optional<MemoryMap> ReadMemoryMap(std::span<const std::string> lines, const std::string& area, bool report) {
    MemoryMap map;
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        if (map.entries.size() == kMostMapRanges) {
            map.leftOut = std::any_of(line, lines.end(), [](const std::string& rest) { return UsableRange(rest); });
            break;
        }

        const auto range = UsableRange(*line);
        if (!range) {
            if (report) {
                ReportWarning("line %s for tab %s cannot be interpreted and has been ignored", line->c_str(),
                              area.c_str());
            }
        } else if (!map.entries.empty()
                   && (range->last < map.entries.back().range.last || range->first < map.entries.front().range.first)) {
            if (report) ReportError("mapping must be declared in ascending order");
            return std::nullopt;
        } else {
            map.entries.push_back({*range, MapLineName(*line)});
        }
    }
    if (map.entries.empty()) return std::nullopt;
    return map;
}

std::string MapLineName(std::string_view line) {
    // The numbers hold no bracket, so the first one after the opening bracket closes them.
    const size_t close = line.find(']', std::min(line.find('['), line.size()));
    const size_t colon = close == std::string_view::npos ? close : line.find(':', close);
    return colon == std::string_view::npos ? std::string() : std::string(Trim(line.substr(colon + 1)));
}

}  // namespace kelmora::config
