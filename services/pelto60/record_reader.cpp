#include "services/pelto60/record_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "services/pelto60/program_data.h"

namespace kelmora::pelto {
namespace {

// Above any byte, so that one test per record finds it.
constexpr uint16_t kNoDigit = 0x100;

constexpr unsigned DigitValue(unsigned digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return kNoDigit;
}

/// The two characters of a pair, as a look-up index.
uint16_t PairAt(const char* digits) {
    uint16_t pair = 0;
    std::memcpy(&pair, digits, sizeof pair);
    return pair;
}

/// The byte that each pair of characters stands for, or kNoDigit when they are not two digits. Every byte of a file is
/// decoded here, and one look-up for two digits takes half the work of two.
const auto kPairValues = [] {
    std::array<uint16_t, 0x10000> values{};
    values.fill(kNoDigit);
    constexpr std::string_view kDigits = "0123456789ABCDEFabcdef";
    for (const char high : kDigits) {
        for (const char low : kDigits) {
            const std::array<char, 2> digits{high, low};
            values[PairAt(digits.data())] = static_cast<uint16_t>(DigitValue(static_cast<uint8_t>(high)) << 4
                                                                  | DigitValue(static_cast<uint8_t>(low)));
        }
    }
    return values;
}();

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

RecordReader::RecordReader(std::string_view text) : rest_(SkipByteOrderMark(text)) {}

bool RecordReader::NextLine() {
    // Every line of a file passes here, so this is TakeLine and Trim without their generality.
    const char* next = rest_.data();
    const char* const end = next + rest_.size();
    while (next != end) {
        ++lineNumber_;
        const auto* lineEnd = static_cast<const char*>(std::memchr(next, '\n', static_cast<size_t>(end - next)));
        const char* first = next;
        const char* last = lineEnd ? lineEnd : end;
        next = lineEnd ? lineEnd + 1 : end;

        while (first != last && IsBlank(*first)) ++first;
        while (last != first && IsBlank(last[-1])) --last;
        if (first != last) {
            line_ = {first, static_cast<size_t>(last - first)};
            rest_ = {next, static_cast<size_t>(end - next)};
            return true;
        }
    }
    rest_ = {};
    return false;
}

std::span<uint8_t> RecordReader::DecodeTo(std::string_view digits, uint8_t* out) {
    const size_t count = digits.size() / 2;
    unsigned allBits = 0;
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const unsigned value = kPairValues[PairAt(digits.data() + 2 * i)];
        out[i] = static_cast<uint8_t>(value);
        allBits |= value;
        sum += value;
    }
    if (allBits >= kNoDigit) Fail("bad hexadecimal digit");
    sum_ += sum;
    return {out, count};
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
