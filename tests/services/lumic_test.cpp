/*
 * Sends texts through the C functions for errors, warnings, messages and progress, and checks
 * where they arrive: at the recorder, in the log file or on standard error. The recorder and the
 * log are independent of each other, so a text can reach one without the other.
 */
#include <gmock/gmock.h>

#include "platform/text.h"
#include "services/include/lumic60.h"
#include "tests/support/message_recorder.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using testing::ElementsAre;
using testing::EndsWith;

TEST(Lumic, TextsReachTheirReceiverAndTheOpenLog) {
    const ScratchFolder folder;
    const MessageRecorder received;
    // A failed opening shows only in the return value: the exact list of errors below has no entry
    // for it.
    EXPECT_FALSE(LOpenLog(platform::PathToText(folder / "no/such/folder").c_str()));
    ASSERT_TRUE(LOpenLog(folder.Write("log", "earlier\n").c_str()));
    LSetLogOptions(7, 0);

    LDisplayError("100%s");
    LDisplayWarning("careful");
    // The receiver gets this text whole, while the log splits it into one line per row and drops
    // the empty first row.
    LDisplayMessage("\none\ntwo\n");
    LDisplayProgress(50);
    // From here on a message still reaches the receiver but no longer the log.
    LSetLogOptions(0xFFFE, 1);
    LDisplayMessage("muted");

    const std::string log = ReadText(folder / "log");  // Still open: each line has been flushed.
    EXPECT_THAT(SplitLines(log),
                ElementsAre("earlier", EndsWith(" Error   100%s"), EndsWith(" Warning careful"),
                            EndsWith(" Message one"), EndsWith(" Message two")));
    EXPECT_TRUE(LCloseLog());
    LDisplayError("after");
    EXPECT_EQ(ReadText(folder / "log"), log);

    EXPECT_THAT(received.errors, ElementsAre("100%s", "after"));
    EXPECT_THAT(received.warnings, ElementsAre("careful"));
    EXPECT_THAT(received.messages, ElementsAre("\none\ntwo\n", "muted"));
    EXPECT_THAT(received.progress, ElementsAre(50));
}

TEST(Lumic, ATextThatIsNullIsRefusedWithAnError) {
    const MessageRecorder received;
    // A missing text is reported as an error even when a warning or a message was asked for.
    EXPECT_FALSE(LDisplayError(nullptr) || LDisplayWarning(nullptr) || LDisplayMessage(nullptr));
    EXPECT_FALSE(LOpenLog(nullptr));
    EXPECT_THAT(received.errors,
                ElementsAre("Error without a text", "Warning without a text", "Message without a text"));
    EXPECT_TRUE(received.warnings.empty() && received.messages.empty());
}

TEST(Lumic, WithoutAReceiverErrorsAndWarningsGoToStandardError) {
    testing::internal::CaptureStderr();
    LDisplayError("bad");
    // An ordinary message has no place on standard error and must leave no trace there.
    LDisplayMessage("quiet");
    LDisplayWarning("odd");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: bad\nWarning: odd\n");
}

}  // namespace
}  // namespace kelmora::test
