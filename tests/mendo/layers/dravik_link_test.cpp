/*
 * Drives the Dravik link against a scripted probe and compares the exact commands it sends and the
 * errors it reports. The fixture installs the probe under the driver's name and creates the link;
 * the tests then set the probe's mode, limits or statuses and read back its list of calls. In that
 * list, "<" precedes the number of bytes read and ">" the bytes sent after the command.
 */
#include <gmock/gmock.h>

#include "common/dravik_driver.h"
#include "debug-interface/link/link_factory.h"
#include "tests/mendo/error_codes.h"
#include "tests/mendo/layers/outcome.h"
#include "tests/mendo/layers/scripted_drivers.h"
#include "tests/support/scratch.h"
#include "tests/support/test_host.h"

namespace kelmora::test {
namespace {

using namespace mendo;
using testing::ElementsAre;

struct DravikLink : testing::Test {
    int Open() { return Outcome(link->InitHard("", {})); }
    // Forgets the calls of the opening, so that a test's expected list holds only its own
    // commands.
    void OpenQuietly() {
        ASSERT_EQ(Open(), 0);
        probe.calls.clear();
    }

    PolledClock clock;
    ScriptedDriver probe{kDravikDriverName};
    std::unique_ptr<cBivoLink> link = CreateLink(LinkKind::Dravik, {});
    Bytes data = Bytes(65);
};

TEST_F(DravikLink, LeavesJtagModeBeforeEnteringSingleWire) {
    probe.mode = 2;
    EXPECT_EQ(Open(), 0);
    EXPECT_THAT(probe.calls, ElementsAre("F500<2", "F221", "F400", "F40D<2", "F40201<8"));
}

TEST_F(DravikLink, AnUnusableProbeStaysRefused) {
    probe.bufferLength = 0;
    EXPECT_EQ(Open(), Code(BivoError::IncompatibleHardware));
    probe.bufferLength = 64;
    probe.apiVersion = 0;
    // The second identical Reset shows that a refusal does not make the next attempt pass.
    EXPECT_EQ(Outcome(link->Reset(ResetMode::Entry)), Code(BivoError::IncompatibleHardware));
    EXPECT_EQ(Outcome(link->Reset(ResetMode::Entry)), Code(BivoError::IncompatibleHardware));
}

TEST_F(DravikLink, ChunksAndPadsTransfers) {
    OpenQuietly();
    EXPECT_TRUE(link->MemoryRead(0x018001, data));
    EXPECT_EQ(data[63], 64);
    EXPECT_EQ(data[64], 1);
    EXPECT_TRUE(link->MemoryWrite(0x4001, std::span(data).first(9)));
    // The 65 bytes split into 64 and 1: the second read starts at 0x18001 + 0x40 = 0x18041 and
    // fetches 2 bytes for the 1 wanted. The 9-byte write carries 8 bytes in the command, and the
    // ninth follows, padded with a zero to an even length.
    EXPECT_THAT(probe.calls,
                ElementsAre("F40B004000018001", "F40C<64", "F40B000100018041", "F40C<2",
                            "F40A0009000040010102030405060708>0900"));
}

TEST_F(DravikLink, ReportsEachStatusAndRecoversFromLineErrors) {
    OpenQuietly();
    const struct {
        uint8_t status;
        int error;
        bool recovers;
    } cases[] = {{2, Code(BivoError::IncompatibleHardware), false}, {4, Code(BivoError::Timeout), true},
                 {5, Code(BivoError::Communication), true},         {9, Code(BivoError::NoVoltage), false},
                 {8, Code(BivoError::BadParameter), false},         {99, Code(BivoError::BadParameter), false}};
    for (const auto& c : cases) {
        probe.calls.clear();
        // Status 1 means still busy: the link passes over it twice before the third status decides
        // the result. When it lasts, as at the end of this test, the link gives up with
        // DravikCommunication.
        probe.statuses = {1, 1, c.status};
        EXPECT_EQ(Outcome(link->Reset(ResetMode::Srst)), c.error);
        EXPECT_EQ(probe.calls,
                  (c.recovers ? std::vector<std::string>{"F405", "F406", "F403"} : std::vector<std::string>{"F405"}));
    }
    EXPECT_EQ(Outcome(link->Reset(ResetMode::EntryTestMode)), Code(BivoError::BadParameter));
    probe.lastingStatus = 1;
    EXPECT_EQ(Outcome(link->Reset(ResetMode::Srst)), Code(BivoError::DravikCommunication));
}

TEST_F(DravikLink, RefusesReadsOnADeadLineUntilItAnswersAgain) {
    OpenQuietly();
    probe.lastingStatus = 4;
    EXPECT_EQ(Outcome(link->Reset(ResetMode::Entry)), Code(BivoError::ChipDoesNotAnswer));
    EXPECT_EQ(Outcome(link->MemoryRead(0, data)), Code(BivoError::Timeout));
    probe.lastingStatus = 0;
    // The probe works again, as the next line proves, yet a read is refused until an Entry has
    // succeeded.
    EXPECT_EQ(Outcome(link->MemoryRead(0, data)), Code(BivoError::BadParameter));
    EXPECT_EQ(Outcome(link->Reset(ResetMode::Entry) && link->MemoryRead(0, data)), 0);
}

}  // namespace
}  // namespace kelmora::test
