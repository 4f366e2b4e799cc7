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
    /// The driver commands with which the library closes a session to this link; their failures are only logged.
    uint32_t closeCommands = 8;
    /// Whether a long download over the link gives the debugger's poll a turn, so that it can be cancelled.
    bool cancellable = false;
};

inline void PrintTo(const DebugLink& link, std::ostream* out) {
    *out << link.name;
}

/// Every session test runs over each of these.
inline const DebugLink kDebugLinks[] = {
    {.name = "Dravik", .options = {"-dravik3"}, .drivers = {"DravikUSBDriver.so"}, .cancellable = true},
    // Each memory access of the emulator is a command to its FPGA and a status read, two USB transfers each.
    {.name = "Ombrel", .options = {}, .drivers = {"OmbrelUSB.so"}, .closeCommands = 14, .cancellable = true},
    {.name = "RLink", .options = {"-rlink"}, .drivers = {"BIVO_API.so"}, .closeCommands = 3, .cancellable = true},
};

}  // namespace kelmora::test
