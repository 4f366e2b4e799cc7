#pragma once

#include <cstdio>
#include <cstdlib>

#include "platform/library.h"

// For a fuzzed driver, built with KELMORA_BENCH_DRIVER set to the path of the bench's driver of the same name.

namespace kelmora::fuzz {

/// The bench's own driver, which the fuzzed one stands in front of. It stays loaded to the very end, since the
/// product may close a device from a destructor of its own at exit.
inline const platform::Library& BenchDriver() {
    static const auto* const driver = new platform::Library(KELMORA_BENCH_DRIVER);
    return *driver;
}

/// Calls the bench's driver's function of the same name, which it must have.
template <typename Function, typename... Arguments>
auto Forward(const char* name, Arguments... arguments) {
    Function* function = BenchDriver().Find<Function>(name);
    if (!function) {
        std::fprintf(stderr, "The bench's driver %s lacks %s\n", KELMORA_BENCH_DRIVER, name);
        std::abort();
    }
    return function(arguments...);
}

}  // namespace kelmora::fuzz
