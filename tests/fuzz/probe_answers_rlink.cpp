// The RLink probe's answers to Mendo, in a short session over the probe. The input is the fuzzed probe's edits.

#include "common/rlink_driver.h"
#include "tests/fuzz/mendo_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const kelmora::fuzz::MendoSession session(kRLinkDriverName, "-rlink");
    session.Run(data, size);
    return 0;
}
