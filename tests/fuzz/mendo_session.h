#pragma once

#include <optional>
#include <string>

#include "debug-interface/include/mendo.h"
#include "tests/fuzz/fuzzed_product.h"
#include "tests/support/test_bench.h"

namespace kelmora::fuzz {

/// A short session of a debugger with Mendo, from the copy of the product with the fuzzed drivers: connect to a
/// single-wire chip of a new bench, read and program a little flash, and close.
class MendoSession {
public:
    /// The driver whose answers are edited, and Mendo's option that chooses its link, if it needs one.
    MendoSession(const std::string& driver, std::optional<std::string> option);

    /// A session whose answers pass through these edits.
    void Run(const uint8_t* edits, size_t size) const;

private:
    FuzzedProduct product_;
    std::optional<std::string> option_;
    // One bench for the process: a link that failed to open may keep its device until the next session opens, and
    // the device then writes its chip back to the bench.
    test::TestBench bench_;
    platform::Library library = FuzzedProduct::Open("Mendo.so");
    KELMORA_FUZZED_ENTRY(DiMendoOpen);
    KELMORA_FUZZED_ENTRY(DiMendoInitIO);
    KELMORA_FUZZED_ENTRY(DiMendoSetConfig);
    KELMORA_FUZZED_ENTRY(DiMemoryRead);
    KELMORA_FUZZED_ENTRY(DiMemoryDownload);
    KELMORA_FUZZED_ENTRY(DiErrorGetMessage);
    KELMORA_FUZZED_ENTRY(DiMendoClose);
};

}  // namespace kelmora::fuzz
