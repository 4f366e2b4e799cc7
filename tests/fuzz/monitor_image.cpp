// The programming monitor's S-records, which Mendo reads from the emulator's support files.

#include <array>

#include "debug-interface/link/monitor_image.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As large as the monitor's place in target RAM.
    std::array<uint8_t, 512> image{};
    static_cast<void>(kelmora::mendo::ReadS19Image(kelmora::fuzz::Text(data, size), image));
    return 0;
}
