#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "tests/mendo/debugger.h"

// Calls of a debugger's session that one failed driver command cuts short, over each link. Each test first counts the
// commands that the clean call serves, then fails one of them, and looks at what the debugger sees next.
namespace kelmora::test {
namespace {

/// The poll's error number.
int Status(di_exec_status_t& status) {
    status = {DI_CAUSE_NONE, -2, ""};
    DiExecGetStatus(&status);
    return TakeErrorNumber();
}

uint32_t PolledCause() {
    di_exec_status_t status;
    EXPECT_EQ(Status(status), 0);
    return status.cause;
}

/// The flash controller's status register, and its bits that show the memories unlocked.
constexpr uint32_t kFlashStatus = 0x5078;
constexpr uint8_t kFlashUnlocked = 0x02, kEepromUnlocked = 0x08;

/// The commands of one call, numbered from the start of its session.
struct Commands {
    uint64_t first = 0, last = 0;
};

class Debugger : public DebuggerSession {
protected:
    /// Runs `session` on a factory-new chip, with its `failing`-th driver command failing, and closes it. Gives the
    /// number of commands served.
    uint64_t Run(const std::function<void()>& session, std::optional<uint64_t> failing = {}) {
        std::filesystem::remove_all(bench.MemoryFile(kMcu).parent_path());
        const uint64_t start = bench.Commands();
        if (failing) bench.Set("FailAt", start + *failing);
        session();
        DiBreakpointClearAll();
        DiMendoClose(0);
        TakeErrorNumber();
        bench.Unset("FailAt");
        return bench.Commands() - start;
    }

    /// What `call` serves after `before`, both clean.
    Commands CommandsOf(const std::function<void()>& before, const std::function<void()>& call) {
        const uint64_t close = GetParam().closeCommands;
        const uint64_t first = Run(before) - close + 1;
        const uint64_t last = Run([&] {
                                  before();
                                  call();
                              })
            - close;
        EXPECT_LE(first, last) << "the call served no command";
        return {first, last};
    }

    /// The session `before`, then `call` with its `failing`-th command failing, then `after`.
    void FailOne(uint64_t failing, const std::function<void()>& before, const std::function<void()>& call,
                 const std::function<void()>& after) {
        SCOPED_TRACE(testing::Message() << "command " << failing);
        Run(
            [&] {
                before();
                if (HasFatalFailure()) return;
                call();
                after();
            },
            failing);
    }

    [[nodiscard]] Bytes FlashAt(uint32_t address, size_t size) const {
        const Bytes flash = bench.Flash(kMcu);
        const auto start = flash.begin() + (address - kFlash);
        return {start, start + static_cast<ptrdiff_t>(size)};
    }
};

// The monitor borrows the core, its registers and RAM for a long download. Cut short in the burst's middle, or in its
// tail, where the program's registers and RAM are written back, the download leaves the core stalled where the program
// had it, with all of them, and the comparators armed as before.
TEST_P(Debugger, ALongDownloadCutShortLeavesTheCoreStalledAtTheProgramsPc) {
    const Bytes section = RandomBytes(kSection);
    Bytes ram;
    int32_t breakpoint = -1;
    Registers stopped;
    const auto before = [&] {
        LoadLoop(kMcu);
        for (const auto& [id, value] : {std::pair{kX, 0x1234U}, {kY, 0x5678U}, {kSp, 0x7F0U}, {kCc, 0x21U}}) {
            ASSERT_EQ(DiRegisterWrite(id, di_make_value(value)), DI_OK);
        }
        ram = RandomBytes(kRamData, 7);
        ASSERT_EQ(Download(0, ram), 0);
        breakpoint = NewBreakpoint(kProgram + 5);
        ASSERT_EQ(DiExecSingleStep(1), DI_OK);
        ASSERT_EQ(AwaitStop().cause, DI_CAUSE_STEP);
        stopped = ChipRegisters();
        ASSERT_EQ(stopped.pc, kProgram + 1);
    };
    int error = 0;
    const auto download = [&] { error = Download(0xA000, section); };
    const auto after = [&] {
        EXPECT_EQ(PolledCause(), DI_CAUSE_STEP) << "the core was left running";
        EXPECT_EQ(ChipRegisters(), stopped) << "the core's registers";
        EXPECT_EQ(LibraryRegisters(), stopped) << "the debugger's registers";
        EXPECT_EQ(Read(0, kRamData), ram) << "the RAM";
        EXPECT_EQ(RunToStop().breakpointId, breakpoint);
        EXPECT_EQ(Register(kPc), kProgram + 5);
        EXPECT_EQ(Register(kA), 5U);
    };
    const Commands commands = CommandsOf(before, download);

    // The tail is what follows the last buffer's programming: the commands whose failure leaves the section in flash.
    uint64_t tail = commands.last + 1;
    for (bool programmed = true; programmed && tail > commands.first;) {
        FailOne(tail - 1, before, download, after);
        programmed = FlashAt(0xA000, kSection) == section;
        if (programmed) --tail;
    }
    ASSERT_LE(tail, commands.last) << "no command of the download's tail was failed";

    const uint64_t middle = (commands.first + tail) / 2;
    FailOne(middle, before, download, after);
    EXPECT_NE(error, 0) << "a download cut short in its middle succeeded";
}

// The poll that finds the core stopped saves its context; when that fails, the next poll does it.
TEST_P(Debugger, APollAfterAFailedOneFindsTheStopAndItsContext) {
    const auto before = [&] {
        LoadLoop(kMcu);
        ASSERT_EQ(DiExecSingleStep(1), DI_OK);
    };
    const auto poll = [] {
        di_exec_status_t status;
        Status(status);
    };
    const Commands commands = CommandsOf(before, poll);
    for (uint64_t failing = commands.first; failing <= commands.last; ++failing) {
        FailOne(failing, before, poll, [] {
            di_exec_status_t status;
            ASSERT_EQ(Status(status), 0) << "the next poll";
            EXPECT_EQ(status.cause, DI_CAUSE_STEP);
            EXPECT_EQ(Register(kPc), kProgram + 1);

            // Had the old context been kept, the step would start from it again.
            ASSERT_EQ(DiExecSingleStep(1), DI_OK);
            EXPECT_EQ(AwaitStop().cause, DI_CAUSE_STEP);
            EXPECT_EQ(Register(kPc), kProgram + 2);
            EXPECT_EQ(Register(kA), 2U);

            ASSERT_EQ(DiExecContinue(), DI_OK);
            ASSERT_EQ(DiExecStop(), DI_OK);
            EXPECT_EQ(AwaitStop().cause, DI_CAUSE_USER_STOP);
        });
    }
}

// A reset cut short may or may not have reset the chip; either way the memories stay writeable, with no reset again
// and before the next poll, which still finds the core stopped after a long download and keeps the registers that the
// debugger has written. The application then runs with its memories locked, as a reset leaves them, and not unlocked
// by the debugger's keys.
TEST_P(Debugger, WritesAndDownloadsWorkAfterAFailedReset) {
    const Bytes eeprom{0x11, 0x22, 0x33, 0x44};
    const Bytes section = RandomBytes(kSection, 2);
    const auto before = [&] {
        ASSERT_EQ(Connect(kMcu), 0);
        ASSERT_EQ(Download(kFlash, {kProgram >> 8, 0}), 0);  // The reset vector.
    };
    const auto reset = [] { DiExecResetChild(); };
    const Commands commands = CommandsOf(before, reset);
    for (uint64_t failing = commands.first; failing <= commands.last; ++failing) {
        FailOne(failing, before, reset, [&] {
            TakeErrorNumber();
            std::vector<di_value_t> values;
            for (const uint8_t byte : eeprom) values.push_back(di_make_value(byte));
            DiMemoryWrite(di_make_addr(kEeprom), values.data(), static_cast<uint32_t>(values.size()));
            EXPECT_EQ(TakeErrorNumber(), 0) << "the EEPROM write";
            EXPECT_EQ(Download(0xA000, section), 0);
            ASSERT_EQ(DiRegisterWrite(kX, di_make_value(0x1234)), DI_OK);
            EXPECT_NE(PolledCause(), DI_CAUSE_NONE) << "the core was left running";
            EXPECT_EQ(Register(kX), 0x1234U) << "the register written before the poll";
            ASSERT_EQ(DiExecContinue(), DI_OK);
            EXPECT_EQ(Read(kFlashStatus, 1).front() & (kFlashUnlocked | kEepromUnlocked), 0) << "the memories' locks";
        });
        const Bytes data = ReadBytes(bench.MemoryFile(kMcu, "data.bin"));
        EXPECT_EQ(Bytes(data.begin(), data.begin() + static_cast<ptrdiff_t>(eeprom.size())), eeprom);
        EXPECT_EQ(FlashAt(0xA000, kSection), section);
    }
}

// A continue whose release fails either reports the failure and leaves the core stalled where it was, or, when the
// core has been released all the same, succeeds; the polls that follow agree with the answer.
TEST_P(Debugger, AContinueThatReportsFailureHasNotReleasedTheCore) {
    int32_t breakpoint = -1;
    const auto before = [&] {
        LoadLoop(kMcu);
        breakpoint = NewBreakpoint(kProgram + 5);
        ASSERT_EQ(DiExecSingleStep(1), DI_OK);
        ASSERT_EQ(AwaitStop().cause, DI_CAUSE_STEP);
    };
    int error = 0;
    const auto go = [&] {
        DiExecContinue();
        error = TakeErrorNumber();
    };
    const Commands commands = CommandsOf(before, go);
    for (uint64_t failing = commands.first; failing <= commands.last; ++failing) {
        FailOne(failing, before, go, [&] {
            if (error != 0) {
                EXPECT_EQ(PolledCause(), DI_CAUSE_STEP) << "the continue failed with " << error << ", yet the core ran";
                EXPECT_EQ(ChipRegisters().pc, kProgram + 1);
                EXPECT_EQ(Register(kPc), kProgram + 1);
                ASSERT_EQ(DiExecContinue(), DI_OK) << "made again";
            }
            EXPECT_EQ(AwaitStop().breakpointId, breakpoint);
            EXPECT_EQ(Register(kPc), kProgram + 5);
            EXPECT_EQ(Register(kA), 5U);
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Links, Debugger, testing::ValuesIn(kDebugLinks),
                         [](const testing::TestParamInfo<DebugLink>& link) { return std::string(link.param.name); });

}  // namespace
}  // namespace kelmora::test
