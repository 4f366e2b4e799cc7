// The debugger's direct commands, one a line, to a Mendo that is connected to a single-wire chip on the bench. Mendo
// runs from a copy of the product, since commands may write files beside it.

#include "debug-interface/include/mendo.h"
#include "tests/fuzz/product_copy.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

namespace {

using namespace kelmora;

constexpr size_t kMostLines = 8;

struct Mendo {
    Mendo() {
        const char* probe = "-dravik3";
        if (DiMendoOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 1, &probe, nullptr) != DI_OK
            || DiMendoInitIO(nullptr) != DI_OK || DiMendoSetConfig("QOR8-32K") != DI_OK) {
            fuzz::Broken("Mendo connects to the bench's chip");
        }
    }

    /// Reads the answer and the error, which the next command would otherwise find.
    void Drain() const {
        char piece[64];
        for (uint32_t length = 1; length != 0;) DiDirectReadNoWait(sizeof piece, piece, &length);
        const char* reason = nullptr;
        DiErrorGetMessage(&reason);
    }

    const test::PolledClock clock;
    const test::TestBench bench;
    const fuzz::ProductCopy product;
    const platform::Library library = fuzz::OpenFrom(product.Folder(), "Mendo.so");
    KELMORA_FUZZED_ENTRY(DiMendoOpen);
    KELMORA_FUZZED_ENTRY(DiMendoInitIO);
    KELMORA_FUZZED_ENTRY(DiMendoSetConfig);
    KELMORA_FUZZED_ENTRY(DiDirectCommand);
    KELMORA_FUZZED_ENTRY(DiDirectReadNoWait);
    KELMORA_FUZZED_ENTRY(DiErrorGetMessage);
};

// A command may name a file to write; the fuzzer's stay in the product's copy.
bool StaysHere(std::string_view line) {
    return line.find_first_of("/\\") == std::string_view::npos && line.find("..") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Mendo mendo;
    std::string_view input = fuzz::Text(data, size);
    for (size_t lines = 0; lines < kMostLines && !input.empty(); ++lines) {
        const size_t end = std::min(input.find('\n'), input.size());
        const std::string line(input.substr(0, end));
        input.remove_prefix(std::min(end + 1, input.size()));
        if (!StaysHere(line)) continue;
        mendo.DiDirectCommand(line.c_str(), 0);
        mendo.Drain();
    }
    return 0;
}
