/*
 * Runs the RLink link against a scripted driver that notes each call and answers with queued
 * statuses. The fixture initialises the link before each test, but the driver's connection is
 * opened by the first reset. One test checks the exact sequence of driver calls, the other how
 * failing statuses and unsupported requests become errors.
 */
#include "debug-interface/link/rlink/rlink_link.h"

#include <gmock/gmock.h>

#include "common/rlink_driver.h"
#include "tests/mendo/error_codes.h"
#include "tests/mendo/layers/outcome.h"
#include "tests/mendo/layers/scripted_drivers.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using namespace mendo;

struct RLinkLink : testing::Test {
    void SetUp() override { ASSERT_TRUE(link.InitHard("", ProductDir(), 0)); }

    ScriptedDriver probe{kRLinkDriverName};
    cBivoRLink link;
    Bytes data = Bytes(1024);
};

TEST_F(RLinkLink, ConnectsAtTheFirstResetAndChoosesTheKindOfRead) {
    const std::span all(data);
    EXPECT_TRUE(link.Reset(ResetMode::Entry) && link.MemoryRead(0, all.first(1023)) && link.MemoryRead(0, all)
                && link.SetBufferedMode(true) && link.MemoryRead(0, all.first(1)));
    EXPECT_EQ(data[0], 1);
    // Refused before it reaches the driver: the list of calls below must match exactly and has no
    // entry for it.
    EXPECT_EQ(Outcome(link.MemoryRead(0, all.first(2))), Code(BivoError::NotImplemented));
    EXPECT_THAT(
        probe.calls,
        testing::ElementsAre("open 32640", "info", "enter", "read 1023", "big 1024", "read 1", "start", "poll"));
    EXPECT_EQ(link.GetHardInfo(), "RLink #7, Firmware #3\n");
}

TEST_F(RLinkLink, ReportsDriverErrorsAndMissingFunctions) {
    // Taken in call order: the first open fails with 9; the second reset opens and gets its info
    // with 0, then fails to enter with 9; the last 9 is for the write. Later calls would get 0, so
    // the last two errors don't come from a status.
    probe.statuses = {9, 0, 0, 9, 9};
    EXPECT_EQ(Outcome(link.Reset(ResetMode::Entry)), Code(BivoError::RLinkConnection));
    EXPECT_EQ(Outcome(link.Reset(ResetMode::Entry)), Code(BivoError::ChipDoesNotAnswer));
    EXPECT_EQ(Outcome(link.MemoryWrite(0, data)), Code(BivoError::Communication));
    EXPECT_EQ(Outcome(link.Reset(ResetMode::PinLow)), Code(BivoError::CannotLoadLibrary));
    EXPECT_EQ(Outcome(link.Reset(ResetMode::EntryTestMode)), Code(BivoError::BadParameter));
}

}  // namespace
}  // namespace kelmora::test
