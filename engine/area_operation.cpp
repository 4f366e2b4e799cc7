#include "engine/area_operation.h"

#include <algorithm>

#include "services/include/lumic60.h"
#include "services/messages.h"

namespace kelmora::engine {
namespace {

/// Raises the percent of a walk, at most once for each step and each percent.
class Progress {
public:
    explicit Progress(uint64_t total) : total_(total) {}

    void Step() {
        if (++stepped_ >= nextLook_) Look();
    }

private:
    void Look() {
        const auto percent = static_cast<int>(static_cast<double>(stepped_) / static_cast<double>(total_) * 100);
        if (percent >= nextPercent_) {
            ++nextPercent_;
            LDisplayProgress(percent);
        }
        nextLook_ = total_ * nextPercent_ / 100;
    }

    uint64_t total_;
    uint64_t stepped_ = 0;
    uint64_t nextLook_ = 0;  // No step before this one can reach the next percent.
    int nextPercent_ = 1;
};

/// Gives the result of the last step made, or 1 when there is none to make.
int StepThrough(decltype(HProgByte)* step, const MemoryArea& area, const std::vector<AddressRange>& pieces,
                uint32_t lastAddress) {
    uint64_t total = 0;
    for (const AddressRange& piece : pieces) total += area.GetBytes(piece).size();
    Progress progress(total);

    const uint8_t memType = area.GetMemTypeCode();
    int result = 1;
    for (const AddressRange& piece : pieces) {
        uint32_t address = piece.first;
        for (uint8_t& imageByte : area.GetBytes(piece)) {
            uint8_t byte = imageByte;
            result = step(memType, address++, lastAddress, &byte);
            imageByte = byte;
            progress.Step();
            if (result == 0) return 0;
        }
    }
    return result;
}

}  // namespace

int AreaOperation::RunAll(HardwareContext& context, int areaIndex) const {
    if (!byRange) return RunArea(context, areaIndex, {0, UINT32_MAX});

    const MemoryArea* area = context.GetArea(areaIndex);
    if (!area) return 0;
    for (const AddressRange& range : area->GetRanges()) {
        if (const int result = RunArea(context, areaIndex, range); result != 1) return result;
    }
    return 1;
}

int AreaOperation::RunArea(HardwareContext& context, int areaIndex, AddressRange request) const {
    const MemoryArea* area = context.GetArea(areaIndex);
    if (!area || request.last < request.first) return 0;

    const uint32_t lastMapped = area->GetRanges().back().last;
    if (request.first > lastMapped) {
        return ReportError("start address 0x%x does not fit in any section, no action performed", request.first);
    }
    if (!area->HasImage()) return 0;
    const std::vector<AddressRange> pieces = area->MappedWithin(request);

    const PluginEntryTable& plugin = context.Plugin();
    plugin.HApplyPower();
    int result = (plugin.*before)(area->GetMemTypeCode());
    if (result == 1) result = StepThrough(plugin.*byteStep, *area, pieces, std::min(request.last, lastMapped));
    result &= (plugin.*after)(area->GetMemTypeCode());
    plugin.HRemovePower();
    return result;
}

}  // namespace kelmora::engine
