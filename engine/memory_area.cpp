#include "engine/memory_area.h"

#include <algorithm>
#include <limits>

#include "services/memory_map.h"

namespace kelmora::engine {

std::optional<MemoryArea> MemoryArea::Init(std::string name, uint8_t memTypeCode,
                                           std::span<const std::string> mapLines) {
    const auto map = config::ReadMemoryMap(mapLines, name, true);
    if (!map) return std::nullopt;
    std::vector<AddressRange> ranges;
    for (const config::MapEntry& entry : map->entries) ranges.push_back(entry.range);
    return MemoryArea(std::move(name), memTypeCode, std::move(ranges));
}

MemoryArea::MemoryArea(std::string name, uint8_t memTypeCode, std::vector<AddressRange> ranges)
    : name_(std::move(name)), memTypeCode_(memTypeCode), ranges_(std::move(ranges)) {
    const uint64_t span = uint64_t{ranges_.back().last} - ranges_.front().first + 1;
    if (span > std::numeric_limits<int>::max()) return;

    image_ = AllocateImage(static_cast<size_t>(span));
    if (image_) imageSize_ = static_cast<int>(span);
}

std::vector<AddressRange> MemoryArea::MappedWithin(AddressRange request) const {
    std::vector<AddressRange> pieces;
    for (const AddressRange& range : ranges_) {
        AddressRange piece{std::max(range.first, request.first), std::min(range.last, request.last)};
        if (piece.first > piece.last) continue;

        for (; !pieces.empty() && pieces.back().last >= piece.first; pieces.pop_back()) {
            piece.first = std::min(piece.first, pieces.back().first);
        }
        pieces.push_back(piece);
    }
    return pieces;
}

bool MemoryArea::IsSpanInArea(uint32_t first, uint32_t last) const {
    // The walk starts at the first range that holds `first`. A file's records mostly come in order, so that is the
    // range of the last span, or the next; a range qualifies when the one before it ends below `first`, since last
    // addresses ascend.
    const auto starts = [this, first](size_t index) {
        return index < ranges_.size() && ranges_[index].first <= first && first <= ranges_[index].last
            && (index == 0 || ranges_[index - 1].last < first);
    };
    auto range = ranges_.begin();
    if (starts(lastStart_) || starts(++lastStart_)) {
        range += static_cast<std::ptrdiff_t>(lastStart_);
    } else {
        range = std::ranges::lower_bound(ranges_, first, {}, &AddressRange::last);
        range = std::find_if(range, ranges_.end(), [first](const AddressRange& r) { return r.first <= first; });
        lastStart_ = static_cast<size_t>(range - ranges_.begin());
    }

    while (range != ranges_.end() && range->last < last) {
        const uint32_t following = range->last + 1;
        if (++range != ranges_.end() && range->first != following) return false;
    }
    return range != ranges_.end();
}

uint8_t* MemoryArea::GetImageBase() const {
    return image_ ? ImageBase(image_, ranges_.front().first) : nullptr;
}

std::span<uint8_t> MemoryArea::GetBytes(AddressRange range) const {
    return {image_.get() + (range.first - ranges_.front().first), size_t{range.last - range.first} + 1};
}

}  // namespace kelmora::engine
