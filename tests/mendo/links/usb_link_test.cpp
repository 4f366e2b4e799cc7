// The emulator's USB link against a scripted USB library.
#include <gmock/gmock.h>

#include "common/error_log.h"
#include "debug-interface/link/ombrel/ombrel.h"
#include "debug-interface/link/ombrel/usb_link.h"
#include "platform/library.h"
#include "tests/mendo/error_codes.h"
#include "tests/mendo/layers/outcome.h"
#include "tests/mendo/links/scripted_usb.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using namespace mendo;
using testing::ElementsAre;

const std::string kScriptedUsb =
    platform::PathToText(ProductDir().parent_path() / "tests/scripted" / platform::LibraryFileName("ScriptedUSB"));

struct UsbLink : testing::Test {
    UsbLink() {
        // The link loads the library by the same path and so shares this loaded instance, along
        // with the script pointer set here. The script is declared before the library and the
        // link, and thus outlives both.
        library.Find<void(UsbScript*)>("FollowScript")(&script);
        // The scripted bus holds a device with the first identity; the second one matches nothing
        // there.
        link.Configure(kScriptedUsb, {UsbIdentity{0x1209, 0x0001}, UsbIdentity{0x1209, 0x0002}});
    }
    void TearDown() override { ErrorRegistry().Clear(); }

    UsbScript script;
    platform::Library library{kScriptedUsb};
    cCommSorbek link;
};

TEST_F(UsbLink, PutsTheRequestIntoTheSetupAndSendsADataStageFirst) {
    ASSERT_EQ(Outcome(link.Open()), 0);
    EXPECT_EQ(link.Generation(), 0);
    // Starts at a value that the zero answer must overwrite.
    uint8_t status = 0xFF;
    // The words are laid out high byte first, giving b7 01 02 00 03. The setup's value and index
    // then take these bytes low byte first, so 0x0102 shows up as 0201 and 0x0003 as 0300.
    EXPECT_EQ(Outcome(link.Transact(0, 3, &status, {Field::Byte(0xB7), Field::Word(0x0102), Field::Word(0x0003)})), 0);
    EXPECT_EQ(status, 0);
    const uint8_t data[] = {0xAA, 0xBB};
    // The two data bytes go out first under type 40; then the same setup under type c0 reads the
    // one-byte answer.
    EXPECT_EQ(
        Outcome(link.Transact(0, 1, &status, {Field::Byte(0xB6), Field::Word(2), Field::Word(1), Field::Bytes(data)})),
        0);
    // Channel 1 uses the bulk endpoints: one byte and a double word make the 5 bytes sent, and 4
    // are read back.
    EXPECT_EQ(Outcome(link.Transact(1, 4, nullptr, {Field::Byte(1), Field::Dword(0x10C01)})), 0);
    EXPECT_THAT(script.calls,
                ElementsAre("control c0 b7 0201 0300 3",                               // no data stage
                            "control 40 b6 0200 0100 2", "control c0 b6 0200 0100 1",  // with one
                            "bulk 02 5", "bulk 86 4"));
}

TEST_F(UsbLink, CountsFailedTransfersUntilItRefusesToSend) {
    ASSERT_TRUE(link.Open());
    // One answer for each transfer below: a failed read, a read of 2 bytes where 4 are wanted, and
    // a failed send. All three count as errors in a row.
    script.answers = {{{0}, LIBUSB_ERROR_IO}, {{1, 2}}, {{}, LIBUSB_ERROR_TIMEOUT}};
    EXPECT_EQ(Outcome(link.Transact(0, 4, nullptr, {Field::Byte(0xB0)})), Code(CommError::Receive));
    EXPECT_EQ(Outcome(link.Transact(0, 4, nullptr, {Field::Byte(0xB0)})), Code(CommError::Receive));  // two bytes short
    EXPECT_EQ(Outcome(link.Transact(1, 0, nullptr, {Field::Bytes(Bytes(8))})), Code(CommError::Send));
    EXPECT_EQ(link.ConsecutiveErrors(), 3);
    // Emptied so that the check below can show that the refused request never reached the bus.
    script.calls.clear();
    EXPECT_EQ(Outcome(link.Transact(0, 4, nullptr, {Field::Byte(0xB0)})), Code(CommError::TooManyErrors));
    EXPECT_TRUE(script.calls.empty());
}

TEST_F(UsbLink, ResetsTheEndpointAndThePortAfterAFailure) {
    ASSERT_TRUE(link.Open());
    script.answers = {{{}, LIBUSB_ERROR_PIPE}};
    EXPECT_EQ(Outcome(link.Transact(0, 1, nullptr, {Field::Byte(0xB1)})), Code(CommError::Receive));
    // The first answer lets the send succeed, so the failure falls on the read. Here the link
    // clears endpoint 86 without a port reset, whereas the failed control transfer before brought
    // both.
    script.answers = {{}, {{}, LIBUSB_ERROR_PIPE}};
    EXPECT_EQ(Outcome(link.Transact(1, 2, nullptr, {Field::Byte(1)})), Code(CommError::Receive));
    EXPECT_THAT(script.calls,
                ElementsAre("control c0 b1 0000 0000 1", "clear 00", "reset", "bulk 02 1", "bulk 86 2", "clear 86"));
}

TEST_F(UsbLink, RefusesWhatDoesNotFit) {
    // Too long for a request on channel 0, although channel 1 sends far larger chunks when it
    // downloads a netlist.
    const Bytes tooMany(5000);
    EXPECT_EQ(Outcome(link.FormatRequest(0, {Field::Byte(0xB6), Field::Bytes(tooMany)})), Code(CommError::Overflow));
    EXPECT_EQ(Outcome(link.FormatRequest(2, {Field::Byte(0)})), Code(CommError::BadChannel));
    EXPECT_EQ(Outcome(link.PostRequest(0)), Code(CommError::NotConnected));  // nothing is open yet
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(Outcome(link.GetMessage(1, 70000)), Code(CommError::BufferSize));
    uint32_t word = 0;
    // The transfer itself succeeds with 2 bytes; it is the scan that fails, since a double word
    // needs 4.
    EXPECT_EQ(Outcome(link.Transact(0, 2, nullptr, {Field::Byte(0xB0)}) && link.ScanAnswer(0, {Slot::Dword(word)})),
              Code(CommError::Overflow));
}

TEST_F(UsbLink, RefusesADeviceWithoutItsTwoBulkEndpoints) {
    script.endpoints = 3;
    EXPECT_EQ(Outcome(link.Open()), Code(CommError::EndpointCount));
    // The same link object must open after the refusal, so a failed Open may not leave it
    // unusable.
    script.endpoints = 2;
    EXPECT_EQ(Outcome(link.Open()), 0);
}

TEST_F(UsbLink, TracesFramesOnlyWhenAskedAndCutsLongOnes) {
    const ScratchFolder folder;
    const Path trace = folder / "trace.log";
    ErrorLog().SetLogTraceOn(trace);
    ASSERT_TRUE(link.Open());
    const Bytes data(300, 0xA5);
    EXPECT_TRUE(link.Transact(0, 1, nullptr, {Field::Byte(0xB3)}));
    link.SetFrameTrace(true);
    script.answers = {{{0x7F, 1, 2}}};
    EXPECT_TRUE(link.Transact(0, 3, nullptr, {Field::Byte(0xB7), Field::Word(0x0102), Field::Word(0x0003)}));
    // 300 bytes at three characters each would make a line of about 900, well past the limit
    // checked below. No answer is fetched, so this adds a sent frame and no received one.
    EXPECT_TRUE(link.FormatRequest(1, {Field::Bytes(data)}) && link.PostRequest(1));
    ErrorLog().SetLogTraceOff();

    const std::string text = ReadText(trace);
    const std::vector<std::string_view> lines = SplitLines(text);
    const auto frames = std::ranges::count_if(
        lines, [](std::string_view line) { return line.starts_with("S") || line.starts_with("R"); });
    EXPECT_EQ(frames, 3);  // none before the switch
    EXPECT_THAT(lines, testing::Contains("S0> [ReadSpi] b7 01 02 00 03 "));
    EXPECT_THAT(lines, testing::Contains("R0> [7f] 7f 01 02 "));
    const auto bulk = std::ranges::find_if(lines, [](std::string_view line) { return line.starts_with("S1> "); });
    // Fatal, because the checks below dereference the iterator.
    ASSERT_NE(bulk, lines.end());
    EXPECT_LE(bulk->size(), 500u);
    EXPECT_TRUE(bulk->ends_with("...")) << *bulk;
}

TEST_F(UsbLink, SendsANetlistInChunksOfWholeCipherBlocks) {
    Settings settings;
    settings.usbLibrary = kScriptedUsb;
    settings.emulators = {UsbIdentity{0x1209, 0x0001}, UsbIdentity{0x1209, 0x0002}};
    cOmbrel emulator(nullptr);
    emulator.Configure(settings);
    ASSERT_TRUE(emulator.OpenComm());
    const ScratchFolder folder;
    const struct {
        size_t body;
        // The sizes follow from blocks of 8 bytes: 65528 is 8 times 8191, the largest such
        // multiple below 65536, and leaves 4472 of 70000. Of 20 bytes, the whole blocks make 16
        // and the last 4 go separately.
        std::vector<std::string> sends;
    } cases[] = {
        {70000, {"bulk 02 65528", "bulk 02 4472"}},
        {20, {"bulk 02 16", "bulk 02 4"}},
        {5, {"bulk 02 5"}},  // less than a block goes as it is
    };
    for (const auto& [body, sends] : cases) {
        SCOPED_TRACE(body);
        // One byte more than the body, because the leading byte tells whether the netlist is
        // enciphered and is not sent.
        Bytes netlist = RandomBytes(body + 1);
        netlist[0] = 1;  // enciphered
        WriteBytes(folder / "netlist.bin", netlist);
        script.calls.clear();
        EXPECT_EQ(Outcome(emulator.DownloadFPGA(folder / "netlist.bin", false, false)), 0);
        EXPECT_EQ(script.calls, sends);
    }
}

TEST(SorbekNames, NameKnownCodesAndShowOthersInHexadecimal) {
    EXPECT_EQ(SorbekNames().GetCommandName(0xB7), "ReadSpi");
    EXPECT_EQ(SorbekNames().GetCommandName(0xB5), "b5");
    // A code without a name is shown as two lowercase hexadecimal digits with no prefix.
    EXPECT_EQ(SorbekNames().GetAnswerName(0x12), "JTAG Err");
    EXPECT_EQ(SorbekNames().GetAnswerName(0x7F), "7f");
}

}  // namespace
}  // namespace kelmora::test
