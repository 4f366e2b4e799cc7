#pragma once

#include <cstddef>
#include <cstdint>

#include "debug-interface/link/bivo_link.h"
#include "debug-interface/link/link_log.h"

// What every sequence on the link is made of.
namespace kelmora::mendo {

/// Byte `index` of a number, counted from the least significant.
[[nodiscard]] constexpr uint8_t ByteOf(uint32_t number, size_t index) {
    return static_cast<uint8_t>(number >> (8 * index));
}

/// The number that `bytes` spell, most significant first.
[[nodiscard]] constexpr uint32_t BigEndian(std::span<const uint8_t> bytes) {
    uint32_t number = 0;
    for (const uint8_t byte : bytes) number = number << 8 | byte;
    return number;
}

/// `byte`, with the bits of `mask` taken from `value`.
[[nodiscard]] constexpr uint8_t MergeBits(uint8_t byte, uint8_t value, uint8_t mask) {
    return static_cast<uint8_t>((byte & ~mask) | (value & mask));
}

[[nodiscard]] inline bool ReadByte(cBivoLink& link, uint32_t address, uint8_t& value) {
    return link.MemoryRead(address, {&value, 1});
}

[[nodiscard]] inline bool WriteByte(cBivoLink& link, uint32_t address, uint8_t value) {
    return link.MemoryWrite(address, {&value, 1});
}

}  // namespace kelmora::mendo
