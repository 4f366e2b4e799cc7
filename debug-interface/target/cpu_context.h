#pragma once

#include <cstdint>

namespace kelmora::mendo {

/// The application's registers, from a break until the core runs again.
struct cCpuContext {
    uint32_t pc = 0;  ///< 24 bits are used.
    uint32_t sp = 0;
    uint32_t cc = 0;  ///< 8 bits.
    uint32_t a = 0;   ///< 8 bits.
    uint32_t x = 0;   ///< 16 bits.
    uint32_t y = 0;   ///< 16 bits.
};

}  // namespace kelmora::mendo
