#include "services/pelto60/record_reader.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

#ifdef __SSE2__
/// Decodes the digits sixteen at a time, for as many whole sixteens as `size` bytes hold, and returns how many bytes
/// that was. A bad digit sets kNoDigit in `allBits`. Even a table look-up for each pair of digits is most of a load's
/// time, while the processor compares and shifts sixteen characters at once in a few steps.
size_t DecodeSixteens(const char* digits, size_t size, uint8_t* out, unsigned& allBits, unsigned& sum) {
    const auto bytes = [](char c) { return _mm_set1_epi8(c); };
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    unsigned bad = 0;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(digits + 2 * i));
        const __m128i lower = _mm_or_si128(text, bytes(0x20));
        // Signed comparisons, which also leave out every character from 0x80 up.
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(text, bytes('0' - 1)), _mm_cmplt_epi8(text, bytes('9' + 1)));
        const __m128i letter =
            _mm_and_si128(_mm_cmpgt_epi8(lower, bytes('a' - 1)), _mm_cmplt_epi8(lower, bytes('f' + 1)));
        bad |= static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(digit, letter))) ^ 0xFFFFU;

        // Each 16-bit lane holds a pair, the first digit low: the byte is the first's value shifted up and the
        // second's.
        const __m128i values = _mm_add_epi8(_mm_and_si128(text, bytes(0x0F)), _mm_and_si128(letter, bytes(9)));
        const __m128i pairs =
            _mm_or_si128(_mm_and_si128(_mm_slli_epi16(values, 4), _mm_set1_epi16(0x00F0)), _mm_srli_epi16(values, 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(pairs, pairs));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(pairs, zero));
    }
    if (bad != 0) allBits |= kNoDigit;
    sum += static_cast<unsigned>(_mm_cvtsi128_si32(sums)) + static_cast<unsigned>(_mm_extract_epi16(sums, 4));
    return i;
}
#else
size_t DecodeSixteens(const char* /*digits*/, size_t /*size*/, uint8_t* /*out*/, unsigned& /*allBits*/,
                      unsigned& /*sum*/) {
    return 0;
}
#endif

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

RecordReader::Record RecordReader::Decode(std::string_view digits, size_t headSize, uint8_t* out) {
    const size_t count = digits.size() / 2;
    const size_t headCount = std::min({headSize, count, bytes_.size()});
    unsigned allBits = 0;
    unsigned sum = 0;
    const auto decode = [&](const char* from, size_t size, uint8_t* to) {
        size_t i = DecodeSixteens(from, size, to, allBits, sum);
        for (; i < size; ++i) {
            const unsigned value = kPairValues[PairAt(from + 2 * i)];
            to[i] = static_cast<uint8_t>(value);
            allBits |= value;
            sum += value;
        }
    };
    decode(digits.data(), headCount, bytes_.data());
    decode(digits.data() + 2 * headCount, count - headCount, out);
    if (allBits >= kNoDigit) Fail("bad hexadecimal digit");
    sum_ = sum;
    return {std::span(bytes_).first(headCount), {out, count - headCount}};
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
