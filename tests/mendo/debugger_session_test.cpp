#include <gmock/gmock.h>

#include <functional>

#include "tests/mendo/debugger.h"
#include "tests/mendo/error_codes.h"

// The orders in which debuggers really work: they load a program section by section, polling as they go, step and
// continue around their downloads, and keep code and data of their own in RAM.
namespace kelmora::test {
namespace {

constexpr uint32_t kMonitor = 0x100;
constexpr int kCoreRunning = Code(mendo::Error::CoreRunning),
              kFlashWhileRunning = Code(mendo::Error::FlashWhileRunning), kCancelled = Code(mendo::BivoError::Aborted);

using Debugger = DebuggerSession;

di_exec_status_t Poll() {
    di_exec_status_t status{0, -2, ""};
    EXPECT_EQ(DiExecGetStatus(&status), DI_OK);
    return status;
}

/// What the chip's flash holds once the session is closed.
Bytes FlashAt(const TestBench& bench, uint32_t address, size_t size) {
    const Bytes flash = bench.Flash(kMcu);
    const auto start = flash.begin() + (address - kFlash);
    return {start, start + static_cast<ptrdiff_t>(size)};
}

TEST_P(Debugger, ALongDownloadAfterAStepLeavesTheCoreWhereTheStepLeftIt) {
    LoadLoop(kMcu);
    const int32_t breakpoint = NewBreakpoint(kProgram + 5);
    ASSERT_EQ(DiExecSingleStep(1), DI_OK);
    ASSERT_EQ(AwaitStop().cause, DI_CAUSE_STEP);

    const Bytes section = RandomBytes(kSection);
    ASSERT_EQ(Download(0xA000, section), 0);
    EXPECT_EQ(Poll().cause, DI_CAUSE_STEP) << "the core was left running";
    EXPECT_EQ(Read(0xA000, kSection), section);

    // Had the program's PC or the pipe been lost, this would run the monitor, or stop after one instruction.
    EXPECT_EQ(RunToStop().breakpointId, breakpoint);
    EXPECT_EQ(Register(kA), 5U);
    EXPECT_EQ(Register(kPc), kProgram + 5);
    DiMendoClose(0);
    EXPECT_EQ(FlashAt(bench, 0xA000, kSection), section);
}

// After each kind of stop a download leaves the core stalled where it was: the next step goes one instruction on.
TEST_P(Debugger, ADownloadAfterEachKindOfStopLeavesTheCoreWhereItWas) {
    const struct {
        const char* name;
        std::function<di_exec_status_t()> stop;
    } cases[] = {
        {"a step",
         [] {
             EXPECT_EQ(DiExecSingleStep(1), DI_OK);
             return AwaitStop();
         }},
        {"a breakpoint, with another where the monitor starts",
         [] {
             EXPECT_EQ(SetBreakpoint(kProgram + 3), 0);
             EXPECT_EQ(SetBreakpoint(kMonitor), 0);
             return RunToStop();
         }},
        {"a stop",
         [] {
             EXPECT_EQ(DiExecContinue(), DI_OK);
             EXPECT_EQ(Poll().cause, DI_CAUSE_NONE);
             EXPECT_EQ(DiExecStop(), DI_OK);
             return AwaitStop();
         }},
        {"a reset",
         [] {
             EXPECT_EQ(DiExecResetChild(), DI_OK);
             return AwaitStop();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLoop(kMcu);
        ASSERT_EQ(Download(kFlash, {kProgram >> 8, 0}), 0);  // The reset vector.
        const uint32_t cause = c.stop().cause;
        ASSERT_NE(cause, DI_CAUSE_NONE);
        const uint32_t pc = Register(kPc), a = Register(kA);

        const Bytes section = RandomBytes(kSection, pc);
        ASSERT_EQ(Download(0xA000, section), 0);
        EXPECT_EQ(Poll().cause, cause);
        EXPECT_EQ(Read(0xA000, kSection), section);

        ASSERT_EQ(DiExecSingleStep(1), DI_OK);
        ASSERT_EQ(AwaitStop().cause, DI_CAUSE_STEP);
        const bool onTheJump = pc == kProgram + 8;
        EXPECT_EQ(Register(kPc), onTheJump ? kProgram : pc + 1) << std::hex << pc;
        EXPECT_EQ(Register(kA), onTheJump ? a : a + 1);
        DiBreakpointClearAll();
        DiMendoClose(0);
    }
}

TEST_P(Debugger, SectionsLoadedOneAfterAnotherWithPollsBetweenAllArriveAndTheProgramRuns) {
    for (const size_t count : {2, 3}) {
        SCOPED_TRACE(count);
        LoadLoop(kMcu);
        const int32_t breakpoint = NewBreakpoint(kProgram + 5);
        // The last starts and ends inside a block.
        const struct {
            uint32_t address;
            Bytes data;
        } sections[] = {{0xA000, RandomBytes(kSection, 1)},
                        {0xB000, RandomBytes(kSection + 0x80, 2)},
                        {0xD003, RandomBytes(0x2345, 3)}};
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(Download(sections[i].address, sections[i].data), 0) << i;
            EXPECT_NE(Poll().cause, DI_CAUSE_NONE) << i;
        }
        EXPECT_EQ(RunToStop().breakpointId, breakpoint);
        EXPECT_EQ(Register(kA), 5U);
        DiBreakpointClearAll();
        DiMendoClose(0);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(FlashAt(bench, sections[i].address, sections[i].data.size()), sections[i].data) << i;
        }
    }
}

// The monitor's parameters, code and buffers lie in RAM, where the debugger's code and data may be too.
TEST_P(Debugger, RamIsKeptAcrossAFlashDownloadAndItsCodeStillRuns) {
    constexpr uint32_t kRamCode = 0x180;
    ASSERT_EQ(Connect(kMcu), 0);
    Bytes ram = RandomBytes(0x600, 7);
    const Bytes code{kIncrementA, kIncrementA, kIncrementA, kJump, kRamCode >> 8, kRamCode & 0xFF};
    std::ranges::copy(code, ram.begin() + kRamCode);
    ASSERT_EQ(Download(0, ram), 0);

    ASSERT_EQ(Download(0xA000, RandomBytes(kSection)), 0);
    EXPECT_EQ(Read(0, 0x600), ram);

    ASSERT_EQ(DiRegisterWrite(kPc, di_make_value(kRamCode)), DI_OK);
    ASSERT_EQ(DiRegisterWrite(kA, di_make_value(0)), DI_OK);
    const int32_t breakpoint = NewBreakpoint(kRamCode + 2);
    EXPECT_EQ(RunToStop().breakpointId, breakpoint);
    EXPECT_EQ(Register(kA), 2U);
    DiBreakpointClearAll();
    DiMendoClose(0);
    const Bytes kept = ReadBytes(bench.MemoryFile(kMcu, "ram.bin"));
    EXPECT_EQ(Bytes(kept.begin() + kRamCode, kept.begin() + kRamCode + code.size()), code);
}

// While the core runs, what needs it stopped is refused, and changes nothing.
TEST_P(Debugger, EachCallThatNeedsTheCoreStoppedIsRefusedWhileItRuns) {
    LoadLoop(kMcu);
    ASSERT_EQ(DiExecContinue(), DI_OK);
    ASSERT_EQ(Poll().cause, DI_CAUSE_NONE);

    DiExecContinue();
    EXPECT_EQ(TakeErrorNumber(), kCoreRunning);
    DiExecSingleStep(1);
    EXPECT_EQ(TakeErrorNumber(), kCoreRunning);
    DiRegisterWrite(kX, di_make_value(0x1234));
    EXPECT_EQ(TakeErrorNumber(), kCoreRunning);
    EXPECT_EQ(Download(0xA000, RandomBytes(kSection)), kFlashWhileRunning);
    di_value_t value{};
    DiMemoryRead(di_make_addr(kProgram), &value, 1);
    EXPECT_EQ(TakeErrorNumber(), kFlashWhileRunning);
    EXPECT_EQ(Poll().cause, DI_CAUSE_NONE);

    ASSERT_EQ(DiExecStop(), DI_OK);
    EXPECT_EQ(AwaitStop().cause, DI_CAUSE_USER_STOP);
    EXPECT_EQ(Register(kX), 0U);
    const int32_t breakpoint = NewBreakpoint(kProgram + 8);
    EXPECT_EQ(RunToStop().breakpointId, breakpoint);
    EXPECT_EQ(Register(kX), 0U);
}

// A step that has ended while the debugger did not look yet is no reason to refuse the next one.
TEST_P(Debugger, AStepOrContinueRightAfterAStepAsksTheChip) {
    LoadLoop(kMcu);
    const int32_t breakpoint = NewBreakpoint(kProgram + 6);
    ASSERT_EQ(DiExecSingleStep(1), DI_OK);
    ASSERT_EQ(DiExecSingleStep(1), DI_OK);
    EXPECT_EQ(AwaitStop().cause, DI_CAUSE_STEP);
    EXPECT_EQ(Register(kPc), kProgram + 2);
    EXPECT_EQ(RunToStop().breakpointId, breakpoint);
    EXPECT_EQ(Register(kA), 6U);
}

int pollsLeft = -1;
int polls = 0;

/// The debugger's poll, which cancels at its turn.
void MENDO_CALLBACK CancelInTurn() {
    ++polls;
    if (pollsLeft >= 0 && pollsLeft-- == 0) DiMendoCancel();
}

TEST_P(Debugger, ACancelBelongsToTheDownloadThatItInterrupts) {
    bench.Set("BivoBusyPolls", 2);  // So that the link waits, and asks the poll meanwhile.
    LoadLoop(kMcu, CancelInTurn);
    const int32_t breakpoint = NewBreakpoint(kProgram + 5);

    // Given between calls, it is forgotten.
    ASSERT_EQ(DiMendoCancel(), DI_OK);
    const Bytes first = RandomBytes(kSection, 1);
    polls = 0;
    ASSERT_EQ(Download(0xA000, first), 0);
    const int pollsOfADownload = polls;
    EXPECT_EQ(pollsOfADownload > 0, GetParam().cancellable);

    // Given halfway, it stops the download, which says so, and leaves the session as it was: between the monitor's
    // buffers, and between blocks of a download too short for the monitor.
    const uint32_t cause = Poll().cause;
    pollsLeft = pollsOfADownload / 2;
    EXPECT_EQ(Download(0xA000, RandomBytes(kSection, 2)), GetParam().cancellable ? kCancelled : 0);
    pollsLeft = -1;
    EXPECT_EQ(Poll().cause, cause);
    constexpr uint32_t kBlocks = 16 * 128;  // The most that is programmed without the monitor.
    polls = 0;
    ASSERT_EQ(Download(0xA000, RandomBytes(kBlocks, 4)), 0);
    pollsLeft = polls / 2;
    EXPECT_EQ(Download(0xA000, RandomBytes(kBlocks, 5)), GetParam().cancellable ? kCancelled : 0);
    pollsLeft = -1;
    EXPECT_EQ(Poll().cause, cause);
    const Bytes second = RandomBytes(kSection, 3);
    ASSERT_EQ(Download(0xA000, second), 0);
    EXPECT_EQ(RunToStop().breakpointId, breakpoint);
    EXPECT_EQ(Register(kA), 5U);
    DiBreakpointClearAll();
    DiMendoClose(0);
    EXPECT_EQ(FlashAt(bench, 0xA000, kSection), second);
}

// The core fetches ahead; what the debugger writes where it has stopped is what runs next, in RAM as in flash.
TEST_P(Debugger, CodeWrittenAtTheStoppedPcIsWhatRunsNext) {
    constexpr uint8_t kLoadA = 0x01;
    for (const uint32_t at : {0x180U, kProgram}) {
        SCOPED_TRACE(testing::Message() << std::hex << at);
        ASSERT_EQ(Connect(kMcu), 0);
        ASSERT_EQ(Download(at, {kIncrementA, kIncrementA, kIncrementA, kIncrementA, kJump, 0, 0}), 0);
        ASSERT_EQ(DiRegisterWrite(kPc, di_make_value(at)), DI_OK);
        ASSERT_EQ(DiExecSingleStep(1), DI_OK);
        ASSERT_EQ(AwaitStop().cause, DI_CAUSE_STEP);

        ASSERT_EQ(Download(at + 1, {kLoadA, 0x42}), 0);
        ASSERT_EQ(DiExecSingleStep(1), DI_OK);
        ASSERT_EQ(AwaitStop().cause, DI_CAUSE_STEP);
        EXPECT_EQ(Register(kA), 0x42U) << "the old code ran";
        EXPECT_EQ(Register(kPc), at + 3);
        DiMendoClose(0);
    }
}

// The monitor borrows the core; once the burst is over, every register is the program's again, on the chip.
TEST_P(Debugger, ALongDownloadGivesTheCoreAllItsRegistersBack) {
    LoadLoop(kMcu);
    for (const auto& [id, value] : {std::pair{kX, 0x1234U}, {kY, 0x5678U}, {kSp, 0x7F0U}, {kCc, 0x21U}}) {
        ASSERT_EQ(DiRegisterWrite(id, di_make_value(value)), DI_OK);
    }
    ASSERT_EQ(DiExecSingleStep(1), DI_OK);
    ASSERT_EQ(AwaitStop().cause, DI_CAUSE_STEP);
    const Bytes before = Read(0x7F00, 11);

    ASSERT_EQ(Download(0xA000, RandomBytes(kSection)), 0);
    EXPECT_EQ(Poll().cause, DI_CAUSE_STEP);
    EXPECT_EQ(Read(0x7F00, 11), before) << "A, PC, X, Y, SP and CC as the chip has them";
    EXPECT_EQ(Register(kX), 0x1234U);
}

// Two breakpoints at one address fill their cell, as two at two addresses do; only a set that finds no free
// comparator is refused.
TEST_P(Debugger, BreakpointsAtOneAddressFillTheirCellAndNoMore) {
    const struct {
        const char* mcu;
        std::vector<uint32_t> addresses;
    } cases[] = {
        {kMcu, {kProgram + 2, kProgram + 2}},
        {"QOR8-128K", {kProgram + 2, kProgram + 2, kProgram + 3, kProgram + 4, kProgram + 4, kProgram + 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mcu);
        ASSERT_EQ(Connect(c.mcu), 0);
        std::vector<int32_t> ids;
        for (const uint32_t address : c.addresses) ids.push_back(NewBreakpoint(address));
        EXPECT_EQ(SetBreakpoint(kProgram + 6), Code(mendo::Error::NoBreakpointResource));

        // Cleared one at a time, each frees its own comparator and keeps the other's.
        ASSERT_EQ(DiBreakpointClear(static_cast<uint32_t>(ids[0])), DI_OK);
        const int32_t again = NewBreakpoint(kProgram + 1);
        ASSERT_EQ(DiBreakpointClear(static_cast<uint32_t>(ids[1])), DI_OK);
        Bytes program(8, kIncrementA);
        program.insert(program.end(), {kJump, kProgram >> 8, 0});
        ASSERT_EQ(Download(kProgram, program), 0);
        ASSERT_EQ(DiRegisterWrite(kPc, di_make_value(kProgram)), DI_OK);
        EXPECT_EQ(RunToStop().breakpointId, again);
        DiBreakpointClearAll();
        DiMendoClose(0);
    }
}

// A stop belongs to the breakpoints that the core was released with, and reads the same at every poll.
TEST_P(Debugger, AStopIsNamedByTheBreakpointThatWasArmed) {
    LoadLoop(kMcu);
    const int32_t armed = NewBreakpoint(kProgram + 1);
    ASSERT_EQ(DiExecContinue(), DI_OK);
    ASSERT_EQ(DiBreakpointClear(static_cast<uint32_t>(armed)), DI_OK);
    NewBreakpoint(kProgram + 7);

    const di_exec_status_t stop = AwaitStop();
    EXPECT_EQ(stop.cause, DI_CAUSE_BREAKPOINT);
    EXPECT_EQ(stop.breakpointId, armed);
    EXPECT_EQ(Register(kPc), kProgram + 1);
    const int32_t next = NewBreakpoint(kProgram + 3);
    const di_exec_status_t again = Poll();
    EXPECT_EQ(again.cause, stop.cause);
    EXPECT_EQ(again.breakpointId, armed);
    EXPECT_EQ(RunToStop().breakpointId, next) << "the breakpoints armed now";
}

INSTANTIATE_TEST_SUITE_P(Links, Debugger, testing::ValuesIn(kDebugLinks),
                         [](const testing::TestParamInfo<DebugLink>& link) { return std::string(link.param.name); });

}  // namespace
}  // namespace kelmora::test
