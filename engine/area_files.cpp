#include "engine/area_files.h"

#include <numeric>

#include "engine/include/plugin_interface.h"
#include "platform/text.h"

namespace kelmora::engine {
namespace {

// The file library's callback has no argument to carry this.
const MemoryArea* loadCheckArea = nullptr;

int LoadSpanCheck(uint32_t first, uint32_t last) {
    return loadCheckArea && loadCheckArea->IsSpanInArea(first, last);
}

bool WantsOwnFormat(const MemoryArea& area, const std::string& path) {
    const size_t dot = path.rfind('.');
    return area.GetMemTypeCode() == MEM_TYPE_OSD
        && (dot == std::string::npos || EqualsIgnoringCase(path.substr(dot), ".osd"));
}

}  // namespace

int LoadFile(MemoryArea& area, const std::string& path) {
    if (!area.HasImage()) return 0;

    loadCheckArea = &area;
    FSetVerifyCallBack(LoadSpanCheck);
    const int result = area.GetMemTypeCode() == MEM_TYPE_OSD ? FSpecificLoad(path.c_str(), area.GetImageBase(), 1)
                                                             : FLoadFile(path.c_str(), area.GetImageBase());
    loadCheckArea = nullptr;
    area.SetChecksum(FCheckSum());
    return result;
}

int SaveFile(const MemoryArea& area, const std::string& path) {
    if (!area.HasImage()) return 0;

    const AddressRange* ranges = area.GetRanges().data();
    const auto count = static_cast<int>(area.GetRanges().size());
    return WantsOwnFormat(area, path) ? FSpecificSave(path.c_str(), area.GetImageBase(), ranges, count, MEM_TYPE_OSD)
                                      : FSaveFile(path.c_str(), area.GetImageBase(), ranges, count);
}

uint32_t ImageSum(const MemoryArea& area) {
    uint32_t sum = 0;
    for (const AddressRange& range : area.GetRanges()) {
        const auto bytes = area.GetBytes(range);
        sum = std::accumulate(bytes.begin(), bytes.end(), sum);
    }
    return sum;
}

}  // namespace kelmora::engine
