#include "services/pelto60/record_writer.h"

#include <array>

namespace kelmora::pelto {

RecordWriter::RecordWriter(const ImageRanges& image) {
    constexpr size_t kCharactersPerByte = 3;
    size_t size = 0;
    for (const AddressRange& range : image.ranges) size += range.first <= range.last ? range.last - range.first : 0;
    text_.reserve(size * kCharactersPerByte);
}

RecordWriter& RecordWriter::Text(std::string_view text) {
    text_ += text;
    return *this;
}

RecordWriter& RecordWriter::Bytes(std::span<const uint8_t> bytes) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const size_t start = text_.size();
    text_.resize(start + 2 * bytes.size());
    char* digit = text_.data() + start;
    for (const uint8_t byte : bytes) {
        *digit++ = kDigits[byte >> 4];
        *digit++ = kDigits[byte & 0x0F];
        sum_ += byte;
    }
    return *this;
}

RecordWriter& RecordWriter::Number(size_t value, size_t size) {
    const std::array bytes{static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return Bytes(std::span(bytes).last(size));
}

void RecordWriter::EndRecord(uint8_t sum) {
    Number(sum - sum_, 1).Text("\n");
    sum_ = 0;
}

}  // namespace kelmora::pelto
