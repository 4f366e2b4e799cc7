/*
 * Pins down what debuggers see of an error: its number, severity and message, and the trace log
 * beside them. Error modules report through a registry whose state outlives them and is shared by
 * its instances, so an error can be read after the module that raised it is gone. Because that
 * state also carries over between tests, those that raise errors clear it when they finish.
 */
#include <gmock/gmock.h>

#include "common/error_log.h"
#include "debug-interface/errors/mendo_error.h"
#include "debug-interface/errors/trace.h"
#include "debug-interface/link/bivo_error.h"
#include "tests/mendo/error_codes.h"
#include "tests/mendo/layers/outcome.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using namespace mendo;

TEST(ErrorRegistry, GivesTheMessageAndSeverityOfTheLastError) {
    // The message shows the code on a base of 40000, so 8 becomes 40008. The last case, 999, has
    // no text of its own: it still gets a number and a severity, with nothing after the colon.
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
    // Without an error the message is a null pointer, not an empty string, so a caller has to test
    // it before printing.
    EXPECT_EQ(mendoGetErrorMessage(), nullptr);
}

TEST(ErrorRegistry, AModuleGivesItsSlotBackAndItsErrorStaysReadable) {
    {
        const BivoErrorModule first;
        // While the first module holds the slot, a second one of its kind reports the bare code 4
        // instead of 30004.
        EXPECT_EQ(Outcome(BivoErrorModule().Fail(BivoError::Timeout)), 4);
    }
    // The slot is free again once the block has ended, so this module gets its base back and 102
    // becomes 30102. The temporary is destroyed at the end of this statement, before the message
    // is read.
    BivoErrorModule().Fail(BivoError::RLinkDriverMissing);
    EXPECT_STREQ(mendoGetErrorMessage(), "Bivo error [30102]: RLink driver not found");
    mendoClearError();
}

// Debuggers know the errors by these numbers, which the other tests name.
TEST(ErrorRegistry, KeepsTheNumbersThatDebuggersKnow) {
    // A new ErrorRegistry object sees the error that a module has just raised, because the state
    // is not its own. Each Fail replaces the previous error, so nothing needs clearing between
    // these checks.
    const auto current = [] { return ErrorRegistry().GetCurrent(); };
    OmbrelErrorModule().Fail(OmbrelError::Clock);
    EXPECT_EQ(current(), Code(OmbrelError::Clock));
    CommErrorModule().Fail(CommError::Send);
    EXPECT_EQ(current(), Code(CommError::Send));
    BivoErrorModule().Fail(BivoError::Timeout);
    EXPECT_EQ(current(), Code(BivoError::Timeout));
    Fail(Error::NoTarget);
    EXPECT_EQ(current(), Code(Error::NoTarget));
    ProgErrorModule().Fail(ProgError::Buffer);
    EXPECT_EQ(current(), Code(ProgError::Buffer));
    mendoClearError();

    // The checks above tie Code to what the modules really report, one error for each of the five
    // kinds. This table ties Code to literal numbers, so that moving an enumerator or a base fails
    // here even though the other tests, which use the names, would still agree with themselves.
    const struct {
        int named;
        int number;
    } pins[] = {
        {Code(OmbrelError::FirmwareTooRecent), 11009},
        {Code(OmbrelError::HostIntVersion), 11102},
        {Code(OmbrelError::Halted), 11103},
        {Code(OmbrelError::WaitingForInterrupt), 11104},
        {Code(OmbrelError::AccessTimeout), 11105},
        {Code(OmbrelError::Access), 11106},
        {Code(OmbrelError::LoadTimeout), 11201},
        {Code(OmbrelError::Load), 11202},
        {Code(OmbrelError::CryptMode), 11203},
        {Code(OmbrelError::FileOpen), 11205},
        {Code(OmbrelError::FileRead), 11206},
        {Code(OmbrelError::Clock), 11208},
        {Code(OmbrelError::ChainLength), 11209},
        {Code(OmbrelError::TebConnection), 11210},
        {Code(OmbrelError::UnsupportedEmulator), 11211},
        {Code(OmbrelError::FirmwareTooOld), 11212},
        {Code(CommError::NotConnected), 21002},
        {Code(CommError::TooManyErrors), 21003},
        {Code(CommError::Send), 21004},
        {Code(CommError::Receive), 21005},
        {Code(CommError::BufferSize), 21008},
        {Code(CommError::Overflow), 21009},
        {Code(CommError::EndpointCount), 21011},
        {Code(CommError::BadChannel), 21012},
        {Code(CommError::CannotOpen), 21013},
        {Code(BivoError::NotImplemented), 30001},
        {Code(BivoError::UnknownHardware), 30002},
        {Code(BivoError::IncompatibleHardware), 30003},
        {Code(BivoError::Timeout), 30004},
        {Code(BivoError::BadParameter), 30005},
        {Code(BivoError::ChipDoesNotAnswer), 30006},
        {Code(BivoError::Communication), 30007},
        {Code(BivoError::Aborted), 30008},
        {Code(BivoError::NoVoltage), 30011},
        {Code(BivoError::MemoryRead), 30050},
        {Code(BivoError::CannotLoadLibrary), 30100},
        {Code(BivoError::RLinkConnection), 30101},
        {Code(BivoError::RLinkCommunication), 30103},
        {Code(BivoError::DravikCommunication), 30201},
        {Code(Error::BadParameters), 40001},
        {Code(Error::Interrupted), 40003},
        {Code(Error::ChipNotInitialized), 40005},
        {Code(Error::NoTarget), 40008},
        {Code(Error::NotImplemented), 40104},
        {Code(Error::NonExistentMemory), 40110},
        {Code(Error::PatternTooLarge), 40111},
        {Code(Error::RomWrite), 40116},
        {Code(Error::FlashVerification), 40121},
        {Code(Error::DatabaseRead), 40200},
        {Code(Error::DatabaseAccess), 40201},
        {Code(Error::UnsupportedMcu), 40202},
        {Code(Error::UnknownOptionValue), 40204},
        {Code(Error::ReadOutProtected), 40301},
        {Code(Error::HardwareWatchdog), 40302},
        {Code(Error::ProtectionSet), 40311},
        {Code(Error::FlashWillBeErased), 40314},
        {Code(Error::ProtectionMustBeRemoved), 40315},
        {Code(Error::NoBreakpointResource), 40406},
        {Code(Error::InconsistentBreakpoints), 40407},
        {Code(Error::NoHardwareStep), 40411},
        {Code(Error::AbortImpossible), 40412},
        {Code(Error::WrongMcu), 40606},
        {Code(Error::OptionsNotComplemented), 40701},
        {Code(Error::Parser), 40800},
        {Code(ProgError::Timeout), 42001},
        {Code(ProgError::BadParameter), 42002},
        {Code(ProgError::Buffer), 42007},
        {Code(ProgError::Protected), 42008},
        {Code(ProgError::FileOpen), 42010},
    };
    for (const auto& [named, number] : pins) EXPECT_EQ(named, number);
}

TEST(TraceScope, LogsAnExitOnlyAfterNestedScopes) {
    const ScratchFolder folder;
    ErrorLog().SetLogTraceOn(folder / "spy");
    {
        // The inner block makes both scopes end while the trace is still on; otherwise no exit
        // could be logged. They end in reverse order, B before A.
        const cTraceScope outer("A");
        const cTraceScope inner("B");
    }
    ErrorLog().SetLogTraceOff();
    const std::string text = ReadText(folder / "spy");
    // ElementsAre wants exactly these four lines, so an exit line for B would fail. B held no
    // scope and leaves only its entry, while A, which held B, gets its exit too. The tab shows the
    // depth, and the first line may be anything.
    EXPECT_THAT(SplitLines(text), testing::ElementsAre(testing::_, "->A", "\t->B", "<-A"));
}

}  // namespace
}  // namespace kelmora::test
