#include "gui/model/area_image.h"

#include <algorithm>

namespace kelmora::gui {

std::optional<uint8_t> AreaImage::Read(uint32_t address) const {
    if (!Contains(address)) return std::nullopt;
    return bytes_[address - first_];
}

bool AreaImage::Write(uint32_t address, uint8_t value) {
    if (!Contains(address)) return false;
    bytes_[address - first_] = value;
    return true;
}

void AreaImage::Fill(uint8_t value) {
    std::ranges::fill(bytes_, value);
}

std::span<uint8_t> AreaImage::Bytes(uint32_t address, size_t count) const {
    if (!Contains(address)) return {};
    const size_t offset = address - first_;
    return bytes_.subspan(offset, std::min(count, Size() - offset));
}

std::optional<uint32_t> AreaImage::Find(std::span<const uint8_t> pattern, uint32_t from, uint32_t last) const {
    if (pattern.empty() || pattern.size() > Size() || !Contains(from) || last < from) return std::nullopt;
    // The last offset at which the whole pattern still fits.
    const size_t lastStart = std::min(static_cast<size_t>(last - first_), Size() - pattern.size());
    const size_t firstStart = from - first_;
    if (firstStart > lastStart) return std::nullopt;
    const auto searched = bytes_.subspan(firstStart, lastStart - firstStart + pattern.size());
    const auto match = std::search(searched.begin(), searched.end(), pattern.begin(), pattern.end());
    if (match == searched.end()) return std::nullopt;
    return static_cast<uint32_t>(first_ + firstStart + static_cast<size_t>(match - searched.begin()));
}

}  // namespace kelmora::gui
