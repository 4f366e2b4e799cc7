#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The probe and the targets are little-endian, whatever the host is.
namespace kelmora::jtagswd {

using ByteSpan = std::span<uint8_t>;
using ConstByteSpan = std::span<const uint8_t>;

constexpr uint32_t Bit(unsigned position) {
    return 1U << position;
}

constexpr uint8_t ByteOf(uint32_t word, unsigned index) {
    return static_cast<uint8_t>(word >> (8 * index));
}

constexpr std::array<uint8_t, 4> BytesOf(uint32_t word) {
    return {ByteOf(word, 0), ByteOf(word, 1), ByteOf(word, 2), ByteOf(word, 3)};
}

constexpr uint32_t MakeWord(uint8_t lowest, uint8_t second, uint8_t third = 0, uint8_t highest = 0) {
    return uint32_t{lowest} | uint32_t{second} << 8 | uint32_t{third} << 16 | uint32_t{highest} << 24;
}

constexpr uint32_t WordAt(ConstByteSpan bytes, size_t offset = 0) {
    return MakeWord(bytes[offset], bytes[offset + 1], bytes[offset + 2], bytes[offset + 3]);
}

}  // namespace kelmora::jtagswd
