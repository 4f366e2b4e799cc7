// Program files, as a user's disk holds them: Intel HEX, S-records and the on-screen-display format.

#include <algorithm>
#include <array>

#include "services/include/pelto60.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/scratch.h"

namespace {

using namespace kelmora;

constexpr uint32_t kImageSize = 0x20000;
constexpr uint8_t kBlank = 0xA5;

// Relies on the caller having filled the image with kBlank just before the load.
void RequireUntouched(const test::Bytes& image) {
    if (std::ranges::any_of(image, [](uint8_t byte) { return byte != kBlank; })) {
        fuzz::Broken("a failed load leaves the image as it was");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const test::ScratchFolder folder;
    // A static initializer, so the callback and the protected addresses are set once, before the
    // first load.
    static const int ready = [] {
        fuzz::SilenceMessages();
        // Accepts only ranges inside the image: a last address of 0x1FFFF passes, 0x20000 does
        // not.
        FSetVerifyCallBack([](uint32_t first, uint32_t last) -> int { return first <= last && last < kImageSize; });
        // The second address is the last byte of the image, so protection is tried at its very
        // edge.
        const std::array<uint32_t, 2> kept{0x10, 0x1FFFF};
        return FSetProtectedAddress(kept.size(), kept.data(), PELTO_PROTECT);
    }();
    static_cast<void>(ready);

    const std::string path = folder.Write("program", fuzz::Text(data, size));
    test::Bytes image(kImageSize, kBlank);
    if (!FLoadFile(path.c_str(), image.data())) RequireUntouched(image);

    // The first load may have succeeded and left its bytes, which would look like damage done by
    // the second.
    std::ranges::fill(image, kBlank);
    if (!FSpecificLoad(path.c_str(), image.data(), 1)) RequireUntouched(image);
    return 0;
}
