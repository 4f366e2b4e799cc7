#include "debug-interface/link/monitor_image.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace kelmora::mendo {
namespace {

constexpr size_t kMaxLineLength = 98;

struct Record {
    uint32_t address;
    std::vector<uint8_t> data;
};

/// `digits` is what follows the record's type: count, address, data and checksum.
std::optional<Record> ParseRecord(std::string_view digits) {
    std::vector<uint8_t> bytes;
    do {
        uint8_t byte = 0;
        if (digits.size() < 2 || std::from_chars(digits.data(), digits.data() + 2, byte, 16).ptr != digits.data() + 2) {
            return std::nullopt;
        }
        bytes.push_back(byte);
        digits.remove_prefix(2);
    } while (bytes.size() <= bytes.front());

    if (bytes.size() < 4 || std::accumulate(bytes.begin(), bytes.end(), 0) % 256 != 0xFF) return std::nullopt;
    return Record{static_cast<uint32_t>(bytes[1] << 8 | bytes[2]), {bytes.begin() + 3, bytes.end() - 1}};
}

}  // namespace

bool ReadS19Image(std::string_view text, std::span<uint8_t> image) {
    std::ranges::fill(image, 0xFF);
    size_t offset = 0;
    std::optional<size_t> previousEnd;
    for (const std::string_view line : SplitLines(text)) {
        if (line.size() > kMaxLineLength) return false;
        if (line.starts_with("S0")) continue;
        if (!line.starts_with("S1") && !line.starts_with("S9")) return false;
        const auto record = ParseRecord(line.substr(2));
        if (!record) return false;
        if (line.starts_with("S9")) return record->data.empty();

        if (previousEnd && record->address > *previousEnd) offset += record->address - *previousEnd;
        if (offset + record->data.size() > image.size()) return false;
        std::ranges::copy(record->data, image.subspan(offset).begin());
        offset += record->data.size();
        previousEnd = record->address + record->data.size();
    }
    return false;
}

}  // namespace kelmora::mendo
