/*
 * Keeps the clock chip's registers as plain bytes and works out the frequency of output 0 from
 * them. Write and Read copy without judging the values. Output0Khz looks at the whole set when
 * asked, so the registers may be written in any order.
 */
#include "simulator/ombrel/pll.h"

#include <algorithm>

namespace kelmora::sim::ombrel {
namespace {

// Register numbers for output 0.
constexpr uint32_t kOutputEnables = 5, kReferenceSelect = 6, kDriveStrength = 92;
constexpr uint32_t kDivider = 16, kMultiplierLow = 20, kMultiplierHigh = 24, kLoopSelect = 53;
constexpr uint32_t kPostDividerLow = 81, kPostDividerHigh = 82;

constexpr uint8_t kOddMultiplier = 0x20;
constexpr uint8_t kPostDividerMarker = 0x10;

}  // namespace

bool Pll::Write(uint32_t first, std::span<const uint8_t> bytes) {
    // Register 110 with 2 bytes still fits; with 3 the call fails and copies nothing.
    if (first + bytes.size() > registers_.size()) return false;
    std::ranges::copy(bytes, registers_.begin() + first);
    return true;
}

bool Pll::Read(uint32_t first, std::span<uint8_t> bytes) const {
    if (first + bytes.size() > registers_.size()) return false;
    std::copy_n(registers_.begin() + first, bytes.size(), bytes.begin());
    return true;
}

std::optional<double> Pll::Output0Khz() const {
    const auto& r = registers_;
    if (r[kOutputEnables] != 0xFC || r[kReferenceSelect] != 0x30 || r[kDriveStrength] != 0x03) return std::nullopt;

    const uint32_t d = r[kDivider];
    uint32_t m = 1;
    switch (r[kLoopSelect] & 0x03) {
        case 0:  // The loop is bypassed, and so must be the reference divider.
            if (d != 1) return std::nullopt;
            break;
        case 1: {
            const uint32_t n = r[kMultiplierLow] | (r[kMultiplierHigh] & 0x0F) << 8;
            // For n = 10 this gives 20, or 23 with the odd flag set.
            m = r[kMultiplierHigh] & kOddMultiplier ? 2 * n + 3 : 2 * n;
            if (m == 0) return std::nullopt;
            break;
        }
        default: return std::nullopt;
    }

    const uint8_t low = r[kPostDividerLow];
    if (!(low & kPostDividerMarker)) return std::nullopt;
    // The low two bits are the divider itself unless they are 3, which selects the long form: low
    // = 0x1B and high = 5 give 5 * 4 + 2 + 2 = 24.
    const uint32_t p = (low & 3) < 3 ? low & 3 : r[kPostDividerHigh] * 4U + (low >> 2 & 3) + 2;
    if (d == 0 || p == 0) return std::nullopt;
    // With m = 25, d = 1 and p = 10, this is 25 * 32000 / 20 = 40000 kHz.
    return m * double{kReferenceKhz} / (2.0 * d * p);
}

}  // namespace kelmora::sim::ombrel
