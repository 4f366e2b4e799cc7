#pragma once

#include <cstdint>

namespace kelmora::sim {

[[nodiscard]] inline uint32_t LoadLittle(const uint8_t* bytes, uint32_t size) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i) value |= uint32_t{bytes[i]} << 8 * i;
    return value;
}

inline void StoreLittle(uint8_t* bytes, uint32_t size, uint32_t value) {
    for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(value >> 8 * i);
}

}  // namespace kelmora::sim
