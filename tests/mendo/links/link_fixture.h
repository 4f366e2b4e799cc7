#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "debug-interface/link/bivo_link.h"
#include "platform/library.h"
#include "tests/support/scratch.h"
#include "tests/support/test_bench.h"

namespace kelmora::test {

/// The chip's RAM, reachable once the link has opened the debug access and stalled the core.
inline constexpr uint32_t kRam = 0x100;

/// Opens the chip's debug access and stalls its core, as a debugger does before it touches memory.
inline bool OpenDebugAccess(mendo::cBivoLink& link) {
    constexpr uint32_t kLinkControl = 0x7F80;
    constexpr uint8_t kDebugAccess = 0x20;
    constexpr uint32_t kRunControl = 0x7F99;
    constexpr uint8_t kStall = 0x08;
    return link.MemoryWrite(kLinkControl, {&kDebugAccess, 1}) && link.MemoryWrite(kRunControl, {&kStall, 1});
}

/// The driver commands of a whole session from `open` to the link's close, which is when the bench counts them.
inline uint64_t CommandsOf(TestBench& bench, mendo::cBivoLink& link, const std::function<bool()>& open,
                           const std::function<void()>& work) {
    const uint64_t before = bench.Commands();
    if (open()) work();
    link.CloseHard();
    return bench.Commands() - before;
}

/// Loads a driver of the product folder before the link asks for it by name, which then finds it loaded. Left to
/// the search path, the name would be looked for on behalf of whatever wraps the loader, such as a sanitizer.
inline bool PreloadDriver(const char* name) {
    static std::vector<platform::Library> loaded;
    return static_cast<bool>(loaded.emplace_back(platform::PathToText(ProductDir() / platform::LibraryFileName(name))));
}

}  // namespace kelmora::test
