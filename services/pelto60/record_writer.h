#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "services/include/pelto60.h"

namespace kelmora::pelto {

/// The byte of an address in an image. The base itself may point anywhere, so the sum is not pointer arithmetic.
template <typename Byte>
Byte* ByteAt(Byte* base, uint32_t address) {
    return reinterpret_cast<Byte*>(reinterpret_cast<uintptr_t>(base) + address);
}

/// What is to be saved of an image.
struct ImageRanges {
    static constexpr uint32_t kRecordSize = 16;

    const uint8_t* base;
    std::span<const AddressRange> ranges;

    /// Calls `write(address, bytes)` for each record's worth. Records are aligned, so none crosses a 64 KB boundary.
    template <typename Write>
    void ForEachRecord(Write write) const {
        for (const AddressRange& range : ranges) {
            for (uint64_t next = range.first; next <= range.last;) {
                const auto first = static_cast<uint32_t>(next);
                const uint32_t last = std::min(range.last, first | (kRecordSize - 1));
                write(first, std::span(ByteAt(base, first), last - first + 1));
                next = uint64_t{last} + 1;
            }
        }
    }
};

/// Builds the text of a file whose records are written in hexadecimal digits.
class RecordWriter {
public:
    explicit RecordWriter(const ImageRanges& image);

    RecordWriter& Text(std::string_view text);
    RecordWriter& Bytes(std::span<const uint8_t> bytes);
    /// Big-endian, in `size` bytes.
    RecordWriter& Number(size_t value, size_t size);

    /// Ends the line with the byte that makes all its bytes add up to `sum`, modulo 256.
    void EndRecord(uint8_t sum);

    [[nodiscard]] std::string Finish() { return std::move(text_); }

private:
    std::string text_;
    unsigned sum_ = 0;
};

}  // namespace kelmora::pelto
