#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kelmora::mendo {

/// Fills `image` from the S-records of a programming monitor: the first S1 record at offset 0, the others behind it,
/// and 0xFF everywhere else. False for a damaged record, a missing S9 or an image that does not fit.
[[nodiscard]] bool ReadS19Image(std::string_view text, std::span<uint8_t> image);

}  // namespace kelmora::mendo
