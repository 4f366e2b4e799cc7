// The Dravik probe's answers to Mendo, in a short session: connect to a single-wire chip, read and program a little
// flash, and close. The input is the fuzzed probe's edits.

#include <array>

#include "debug-interface/include/mendo.h"
#include "tests/fuzz/fuzzed_product.h"
#include "tests/support/test_bench.h"

namespace {

using namespace kelmora;

constexpr uint32_t kFlash = 0x8000;

// `library` must stay the first member: members are initialized in order of declaration, and each
// entry below is looked up in it.
struct Mendo {
    platform::Library library = fuzz::FuzzedProduct::Open("Mendo.so");
    KELMORA_FUZZED_ENTRY(DiMendoOpen);
    KELMORA_FUZZED_ENTRY(DiMendoInitIO);
    KELMORA_FUZZED_ENTRY(DiMendoSetConfig);
    KELMORA_FUZZED_ENTRY(DiMemoryRead);
    KELMORA_FUZZED_ENTRY(DiMemoryDownload);
    KELMORA_FUZZED_ENTRY(DiErrorGetMessage);
    KELMORA_FUZZED_ENTRY(DiMendoClose);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both are made once, at the first input, and serve the later ones.
    static const fuzz::FuzzedProduct product;
    static const Mendo mendo;

    // A new bench for each input, so no flash contents carry over from the one before.
    test::TestBench bench;
    bench.Set("BivoChip", "QOR8-32K");
    product.Edit(data, size);
    const char* probe = "-dravik3";
    if (mendo.DiMendoOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 1, &probe, nullptr) == DI_OK
        && mendo.DiMendoInitIO(nullptr) == DI_OK && mendo.DiMendoSetConfig("QOR8-32K") == DI_OK) {
        std::array<di_value_t, 16> values{};
        // The results of the read and of the download are dropped: the download runs even after a
        // failed read, and nothing is compared with the chip.
        mendo.DiMemoryRead(di_make_addr(kFlash), values.data(), values.size());
        std::array<uint8_t, 130> bytes{};
        for (size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<uint8_t>(at * 13);
        mendo.DiMemoryDownload(0, DI_DOWNLOAD_DATA, DI_FORMAT_BINARY, bytes.size(), di_make_addr(kFlash), bytes.data());
    }
    // Close and the error text are exercised for each input, also when the session failed to open.
    mendo.DiMendoClose(0);
    const char* reason = nullptr;
    mendo.DiErrorGetMessage(&reason);
    // Puts an empty list in place of this input's edits.
    product.Edit(nullptr, 0);
    return 0;
}
