// The emulator's answers to Mendo, in a short session over its USB link. The input is the fuzzed emulator's edits.

#include "tests/fuzz/mendo_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const kelmora::fuzz::MendoSession session("OmbrelUSB.so", std::nullopt);
    session.Run(data, size);
    return 0;
}
