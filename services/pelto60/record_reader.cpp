#include "services/pelto60/record_reader.h"

#include <algorithm>

#include "platform/text.h"
#include "services/pelto60/program_data.h"

namespace kelmora::pelto {
namespace {

// Above any byte, also after a shift by one digit, so that one test per record finds it.
constexpr uint16_t kNoDigit = 0x100;

constexpr auto kDigitValues = [] {
    std::array<uint16_t, 256> values{};
    values.fill(kNoDigit);
    for (uint16_t value = 0; value < 16; ++value) {
        values[static_cast<uint8_t>("0123456789ABCDEF"[value])] = value;
        values[static_cast<uint8_t>("0123456789abcdef"[value])] = value;
    }
    return values;
}();

unsigned DigitValue(char digit) {
    return kDigitValues[static_cast<uint8_t>(digit)];
}

}  // namespace

RecordReader::RecordReader(std::string_view text) : rest_(SkipByteOrderMark(text)) {}

bool RecordReader::NextLine() {
    while (!rest_.empty()) {
        ++lineNumber_;
        line_ = Trim(TakeLine(rest_));
        if (!line_.empty()) return true;
    }
    return false;
}

std::span<const uint8_t> RecordReader::Decode(std::string_view digits) {
    const size_t count = digits.size() / 2;
    if (digits.size() % 2 != 0 || count > bytes_.size()) Fail("bad record length");

    unsigned allBits = 0;
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const unsigned value = DigitValue(digits[2 * i]) << 4 | DigitValue(digits[2 * i + 1]);
        bytes_[i] = static_cast<uint8_t>(value);
        allBits |= value;
        sum += value;
    }
    if (allBits >= kNoDigit) Fail("bad hexadecimal digit");
    sum_ = static_cast<uint8_t>(sum);
    return std::span(bytes_).first(count);
}

void RecordReader::RequireSum(uint8_t sum) const {
    if (sum_ != sum) Fail("bad checksum");
}

void RecordReader::RequireNoMoreData(std::span<const std::string_view> dataMarks) {
    const auto startsLine = [this](std::string_view mark) {
        return EqualsIgnoringCase(line_.substr(0, mark.size()), mark);
    };
    while (NextLine()) {
        if (std::ranges::any_of(dataMarks, startsLine)) Fail("a record follows the end record");
    }
}

void RecordReader::Fail(const std::string& reason) const {
    throw FileError(lineNumber_, reason);
}

}  // namespace kelmora::pelto
