#include <gmock/gmock.h>

#include "common/error_log.h"
#include "debug-interface/errors/mendo_error.h"
#include "debug-interface/errors/trace.h"
#include "debug-interface/link/bivo_error.h"
#include "tests/mendo/layers/outcome.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using namespace mendo;

TEST(ErrorRegistry, GivesTheMessageAndSeverityOfTheLastError) {
    const struct {
        int code;
        int severity;
        const char* message;
    } cases[] = {{8, 5, "mendo-error [40008]: No hardware target selected"},
                 {3, 6, "mendo-error [40003]: Current job interrupted on user request"},
                 {800, 2, "mendo-error [40800]: Parser error"},
                 {999, 7, "mendo-error [40999]: "}};
    for (const auto& c : cases) {
        Fail(static_cast<Error>(c.code));
        EXPECT_EQ(mendoGetErrorReturn(), c.severity);
        EXPECT_STREQ(mendoGetErrorMessage(), c.message);
    }
    mendoClearError();
    EXPECT_EQ(mendoGetErrorReturn(), 0);
    EXPECT_EQ(mendoGetErrorMessage(), nullptr);
}

TEST(ErrorRegistry, AModuleGivesItsSlotBackAndItsErrorStaysReadable) {
    {
        const BivoErrorModule first;
        EXPECT_EQ(Outcome(BivoErrorModule().Fail(BivoError::Timeout)), 4);
    }
    BivoErrorModule().Fail(BivoError::RLinkDriverMissing);
    EXPECT_STREQ(mendoGetErrorMessage(), "Bivo error [30102]: RLink driver not found");
    mendoClearError();
}

TEST(TraceScope, LogsAnExitOnlyAfterNestedScopes) {
    const ScratchFolder folder;
    ErrorLog().SetLogTraceOn(folder / "spy");
    {
        const cTraceScope outer("A");
        const cTraceScope inner("B");
    }
    ErrorLog().SetLogTraceOff();
    const std::string text = ReadText(folder / "spy");
    EXPECT_THAT(SplitLines(text), testing::ElementsAre(testing::_, "->A", "\t->B", "<-A"));
}

}  // namespace
}  // namespace kelmora::test
