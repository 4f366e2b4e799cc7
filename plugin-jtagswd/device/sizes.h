#pragma once

#include <cstdint>

namespace kelmora::jtagswd {

constexpr uint32_t operator""_KiB(unsigned long long count) {
    return static_cast<uint32_t>(count * 1024);
}

}  // namespace kelmora::jtagswd
