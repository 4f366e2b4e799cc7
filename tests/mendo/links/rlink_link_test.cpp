// The RLink link against the simulated probe's driver.
#include <gmock/gmock.h>

#include "common/rlink_driver.h"
#include "debug-interface/link/rlink/rlink_link.h"
#include "tests/mendo/error_codes.h"
#include "tests/mendo/layers/outcome.h"
#include "tests/mendo/links/link_fixture.h"
#include "tests/support/scratch.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace kelmora::test {
namespace {

using namespace mendo;

struct RLinkProbe : testing::Test {
    RLinkProbe() {
        EXPECT_TRUE(PreloadDriver("BIVO_API"));
        bench.Set("BivoChip", "QOR8-32K");
    }
    // Several tests provoke errors on purpose; clearing the registry keeps them out of the next
    // test.
    void TearDown() override { ErrorRegistry().Clear(); }

    // The order matters: each step needs the one before it, and the first failure skips the rest,
    // so its error is the one that Outcome reports.
    bool Open() { return link.InitHard("", ProductDir(), 0) && link.Reset(ResetMode::Entry) && OpenDebugAccess(link); }

    // The count includes opening and closing the link. Tests therefore subtract the count of a
    // session with empty work to get the calls of the work alone.
    uint64_t CallsOf(const std::function<void()>& work) {
        return CommandsOf(
            bench, link, [this] { return Open(); }, work);
    }

    // Members are destroyed in reverse order, so the link goes first, while the driver's bench,
    // clock and home folder still exist.
    ScratchHome home;
    TestBench bench;
    PolledClock clock;
    cBivoRLink link;
};

TEST_F(RLinkProbe, ConnectsAtTheFirstResetAndCarriesMemoryTraffic) {
    ASSERT_EQ(Outcome(Open()), 0);
    EXPECT_EQ(link.GetHardInfo(), "RLink #RL2-00417, Firmware #3.1\n");
    const Bytes written = RandomBytes(1500);
    Bytes read(1500);
    ASSERT_EQ(Outcome(link.MemoryWrite(kRam, written)), 0);
    ASSERT_EQ(Outcome(link.MemoryRead(kRam, read)), 0);
    EXPECT_EQ(read, written);
    EXPECT_EQ(Outcome(link.Reset(ResetMode::EntryTestMode)), Code(BivoError::BadParameter));
}

TEST_F(RLinkProbe, ReadsALongRunWithTheBigReadAndOneByteAfterIt) {
    Bytes data(1024);
    const uint64_t bare = CallsOf([] {});
    // 1023 bytes fit one driver call. The 1024 below take two: one for 1023 bytes and one for the
    // last byte.
    EXPECT_EQ(CallsOf([&] { EXPECT_TRUE(link.MemoryRead(kRam, std::span(data).first(1023))); }) - bare, 1u);
    EXPECT_EQ(CallsOf([&] { EXPECT_TRUE(link.MemoryRead(kRam, data)); }) - bare, 2u);
}

TEST_F(RLinkProbe, InBufferedModeOnlyPollsAFlag) {
    ASSERT_TRUE(Open());
    const uint8_t flag = 1;
    // Written before the mode is switched on. The read buffer starts at zero, so the 1 found in it
    // later must have come from the chip.
    ASSERT_TRUE(link.MemoryWrite(kRam, {&flag, 1}));
    ASSERT_EQ(Outcome(link.SetBufferedMode(true)), 0);
    Bytes data(2);
    EXPECT_EQ(Outcome(link.MemoryRead(kRam, data)), Code(BivoError::NotImplemented));
    EXPECT_EQ(Outcome(link.MemoryRead(kRam, std::span(data).first(1))), 0);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(Outcome(link.SetBufferedMode(false)), 0);
}

TEST_F(RLinkProbe, ReportsTheDriversErrors) {
    bench.Set("RLinks", 0);
    EXPECT_EQ(Outcome(Open()), Code(BivoError::RLinkConnection));
    bench.Unset("RLinks");
    bench.Set("Voltage", "1.2");
    EXPECT_EQ(Outcome(Open()), Code(BivoError::ChipDoesNotAnswer));
    link.CloseHard();
    bench.Unset("Voltage");
    ASSERT_TRUE(Open());
    link.CloseHard();

    // A failed call is not retried, and the next one works again.
    const uint64_t bare = CallsOf([] {});
    // The bench numbers commands from its start. With 40 counted so far and a bare session of 6,
    // FailAt becomes 47: reopening takes 41 to 46, and the first read is the 47th. Any command
    // added to the opening alone is counted in both places, so the sum still holds.
    bench.Set("FailAt", bench.Commands() + bare + 1);
    ASSERT_TRUE(Open());
    Bytes data(16);
    EXPECT_EQ(Outcome(link.MemoryRead(kRam, data)), Code(BivoError::Communication));
    EXPECT_EQ(Outcome(link.MemoryRead(kRam, data)), 0);
}

#ifndef _WIN32  // Windows loads a full path anew, so the variant that is loaded first is not the one found by name.
/// A variant of the driver must be the first one that the process loads, since the link asks for it by name.
void* LoadFirst(const char* folder) {
    // With RTLD_NOLOAD, dlopen loads nothing and gives a handle if the process already holds the
    // library. In that case the variant can no longer be first, and the null tells the caller to
    // skip.
    if (dlopen("BIVO_API.so", RTLD_NOW | RTLD_NOLOAD)) return nullptr;
    return dlopen((ProductDir().parent_path() / "tests" / folder / "BIVO_API.so").c_str(), RTLD_NOW);
}

TEST(RLinkDriver, RefusesADriverWithoutTheBigRead) {
    if (!LoadFirst("rlink-without-read-big")) GTEST_SKIP() << "another driver is loaded";
    cBivoRLink link;
    EXPECT_EQ(Outcome(link.InitHard("", ProductDir(), 0)), Code(BivoError::CannotLoadLibrary));
}

TEST(RLinkDriver, DoesWithoutThePing) {
    void* driver = LoadFirst("rlink-without-ping");
    if (!driver) GTEST_SKIP() << "another driver is loaded";
    // Makes sure that the variant really lacks the function; otherwise the successful InitHard
    // below would prove nothing.
    ASSERT_EQ(dlsym(driver, "RLink_BIVO_Ping"), nullptr);
    cBivoRLink link;
    EXPECT_EQ(Outcome(link.InitHard("", ProductDir(), 0)), 0);
}
#endif

}  // namespace
}  // namespace kelmora::test
