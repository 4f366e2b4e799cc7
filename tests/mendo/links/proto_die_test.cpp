// The die on the prototype board enters test mode at high speed, and the library's workaround for it lets the ENGI
// bytes be programmed there.
#include <gmock/gmock.h>

#include "tests/mendo/client.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

namespace kelmora::test {
namespace {

struct ProtoDie : testing::Test {
    ~ProtoDie() override { DiMendoClose(0); }

    PolledClock clock;
    TestBench bench;
};

TEST_F(ProtoDie, TakesItsEngiBytesInTestModeAndKeepsTheOptions) {
    constexpr const char* kChip = "Zv79_EMULATOR";
    bench.Set("BivoChip", kChip);
    for (const char* trim : {"Fast", "Nominal"}) {
        SCOPED_TRACE(trim);
        ASSERT_EQ(DiMendoOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr), DI_OK);
        ASSERT_EQ(DiMendoInitIO(nullptr), DI_OK);
        ASSERT_EQ(DiMendoSetConfig(kChip), DI_OK) << TakeErrorNumber();
        DiDirectCommand((std::string("mcuoption -set TRIM ") + trim).c_str(), 0);
        EXPECT_EQ(TakeErrorNumber(), 0);
        DiMendoClose(0);

        const Bytes engi = ReadBytes(bench.MemoryFile(kChip, "engi.bin"));
        const uint8_t fast = trim == std::string("Fast") ? 1 : 0;
        EXPECT_EQ(engi[2], fast);
        EXPECT_EQ(engi[3], static_cast<uint8_t>(~fast));
    }
}

}  // namespace
}  // namespace kelmora::test
