#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/test_bench.h"

namespace kelmora::test {

/// A link that carries a debugger's session to the bench's single-wire chip.
struct DebugLink {
    /// Names the link in the tests' names.
    const char* name;
    /// The open options that choose it.
    std::vector<const char*> options;
    /// The driver files that the library loads for it, beside itself.
    std::vector<const char*> drivers;
    /// What the bench needs besides its chip, if anything.
    void (*prepare)(TestBench& bench) = nullptr;
};

inline void PrintTo(const DebugLink& link, std::ostream* out) {
    *out << link.name;
}

/// Every session test runs over each of these.
inline const DebugLink kDebugLinks[] = {
    {.name = "Dravik", .options = {"-dravik3"}, .drivers = {"DravikUSBDriver.so"}},
    {.name = "Ombrel", .options = {}, .drivers = {"OmbrelUSB.so"}},
    {.name = "RLink", .options = {"-rlink"}, .drivers = {"BIVO_API.so"}},
};

}  // namespace kelmora::test
