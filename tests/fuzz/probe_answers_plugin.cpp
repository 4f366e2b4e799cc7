// The Dravik probe's answers to the JTAG/SWD plug-in, in a short job through the engine: program, verify and read a
// little flash of a factory-new chip. The input is the fuzzed probe's edits.

#include <algorithm>
#include <cstring>

#include "common/dravik_driver.h"
#include "engine/include/tessik60.h"
#include "tests/fuzz/fuzzed_product.h"
#include "tests/support/test_bench.h"

namespace {

using namespace kelmora;

constexpr char kChip[] = "QOR32-410";
constexpr uint32_t kFirst = 0x08000000, kLast = 0x0800007F;

uint8_t Expected(uint32_t address) {
    return static_cast<uint8_t>(address * 7);
}

struct Engine {
    platform::Library library = fuzz::FuzzedProduct::Open("tessik60.so");
    KELMORA_FUZZED_ENTRY(ESelectHard);
    KELMORA_FUZZED_ENTRY(ESelectPort);
    KELMORA_FUZZED_ENTRY(ESelectDevice);
    KELMORA_FUZZED_ENTRY(EGetId);
    KELMORA_FUZZED_ENTRY(EGetImagePtr);
    KELMORA_FUZZED_ENTRY(EProgArea);
    KELMORA_FUZZED_ENTRY(EVerifyArea);
    KELMORA_FUZZED_ENTRY(EReadArea);
    KELMORA_FUZZED_ENTRY(ECloseComm);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::FuzzedProduct product(kDravikDriverName);
    static const Engine engine;

    const test::TestBench bench;
    product.Edit(data, size);
    int area = -1;
    bool verified = false;
    if (engine.ESelectHard("Dravik (simulated)", "SWD", 0) && engine.ESelectPort("USB") && engine.ESelectDevice(kChip)
        && engine.EGetId("FLASH", &area)) {
        const auto base = reinterpret_cast<uintptr_t>(engine.EGetImagePtr(area, nullptr));
        for (uint32_t address = kFirst; address <= kLast; ++address) {
            *reinterpret_cast<uint8_t*>(base + address) = Expected(address);
        }
        verified = engine.EProgArea(area, kFirst, kLast) && engine.EVerifyArea(area, kFirst, kLast);
        engine.EReadArea(area, kFirst, kLast);
    }
    engine.ECloseComm();
    product.Edit(nullptr, 0);

    // A probe that lies can fool one step, but a programming and its verify together must not pass untrue.
    if (verified) {
        const test::Bytes flash = bench.Flash(kChip);
        for (uint32_t address = kFirst; address <= kLast; ++address) {
            if (flash.at(address - kFirst) != Expected(address)) fuzz::Broken("a verified programming is in the chip");
        }
    }
    return 0;
}
