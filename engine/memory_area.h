#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/image_buffer.h"
#include "services/include/pelto60.h"

namespace kelmora::engine {

/// One memory area of the selected device: its map, and an image with a byte for every address from the first to the
/// last of the map, gaps included.
class MemoryArea {
public:
    /// Nothing when the map cannot be used; errors and warnings have then said why.
    static std::optional<MemoryArea> Init(std::string name, uint8_t memTypeCode, std::span<const std::string> mapLines);

    [[nodiscard]] const std::string& GetName() const { return name_; }
    [[nodiscard]] uint8_t GetMemTypeCode() const { return memTypeCode_; }

    /// Never empty. Last addresses ascend, but ranges may overlap.
    [[nodiscard]] const std::vector<AddressRange>& GetRanges() const { return ranges_; }

    /// The mapped addresses within `request`, each once, as ascending ranges.
    [[nodiscard]] std::vector<AddressRange> MappedWithin(AddressRange request) const;

    /// Whether the span lies in one range, or in a chain of ranges that follow each other without a gap.
    [[nodiscard]] bool IsSpanInArea(uint32_t first, uint32_t last) const;

    /// An area has no image when its span is too large for one.
    [[nodiscard]] bool HasImage() const { return image_ != nullptr; }
    [[nodiscard]] int GetImageSize() const { return imageSize_; }

    /// The pointer at which index A is the byte of address A.
    [[nodiscard]] uint8_t* GetImageBase() const;
    [[nodiscard]] std::span<uint8_t> GetBytes(AddressRange range) const;

    /// Of the last file loaded; -1 when there was none.
    [[nodiscard]] int GetChecksum() const { return checksum_; }
    void SetChecksum(int checksum) { checksum_ = checksum; }

private:
    MemoryArea(std::string name, uint8_t memTypeCode, std::vector<AddressRange> ranges);

    std::string name_;
    uint8_t memTypeCode_;
    int checksum_ = -1;
    std::vector<AddressRange> ranges_;
    ImageBuffer image_;
    int imageSize_ = 0;
    mutable size_t lastStart_ = 0;  ///< Of the last span's walk.
};

}  // namespace kelmora::engine
