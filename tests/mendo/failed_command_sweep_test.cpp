#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

#include "tests/mendo/debugger.h"

// A debugger's short sessions over each link, failing one driver command after another: the first of the session's
// own, then the second, and so on to its last. With FailAt, the session must go on after the failed call: the next
// calls work, the core is where the debugger left it, with its registers, the RAM holds what it held, and the failed
// call, made again, does what it was asked. With DeadFrom, nothing is reported done that was not done, and a new
// session, with the cable back, works.
namespace kelmora::test {
namespace {

enum class Fault { None, FailAt, DeadFrom };

/// Drives the calls of one session; the first call that fails is checked, and with FailAt made again.
class Debugging {
public:
    explicit Debugging(Fault fault) : fault_(fault) {}

    [[nodiscard]] bool Live() const { return !dead_; }
    [[nodiscard]] const char* FailedCall() const { return failedCall_; }
    [[nodiscard]] std::string Failure() const {
        return failedCall_ ? std::string(failedCall_) + " failed with " + std::to_string(failedError_)
                           : "nothing failed";
    }

    /// Where the debugger's view of the chip begins: the program loaded, its registers set and a step done.
    void Begin() {
        // The reset vector, so that a reset starts the program.
        Call("reset vector", [] { return Download(kFlash, {kProgram >> 8, 0}); });
        Bytes program(8, kIncrementA);
        program.insert(program.end(), {kJump, kProgram >> 8, 0});
        Call("program", [&] { return Download(kProgram, program); });
        ram_ = RandomBytes(kRamData, 7);
        Call("RAM", [&] { return Download(0, ram_); });
        for (const auto& [id, value] : {std::pair{kPc, kProgram}, {kX, 0x1234U}, {kY, 0x5678U}, {kSp, 0x7F0U}}) {
            EXPECT_EQ(DiRegisterWrite(id, di_make_value(value)), DI_OK);
        }
        Step();
    }

    void Step() {
        if (Call(
                "step", [] { return Result(DiExecSingleStep(1)); }, Expect::Stopped)
            == 0)
            AwaitStop(DI_CAUSE_STEP);
    }

    /// Runs from the stop to a new breakpoint later in the loop, and clears it.
    void RunTo(uint32_t address) {
        const Registers before = known_;
        int32_t id = -1;
        Call("set", [&] {
            di_bkpt_t record{};
            const int error = Result(DiBreakpointSet(&record, DI_BREAKPOINT_EXECUTION, di_make_addr(address), 0, 0, 0));
            id = static_cast<int32_t>(record.id);
            return error;
        });
        if (Call(
                "continue", [] { return Result(DiExecContinue()); }, Expect::Stopped)
            != 0)
            return;
        const di_exec_status_t status = AwaitStop(DI_CAUSE_BREAKPOINT);
        if (!Live()) return;
        EXPECT_EQ(status.breakpointId, id);
        EXPECT_EQ(known_.pc, address);
        EXPECT_EQ(known_.a, (before.a + address - before.pc) & 0xFF);
        Call("clear", [&] { return Result(DiBreakpointClear(static_cast<uint32_t>(id))); });
    }

    void Reset() {
        if (Call(
                "reset", [] { return Result(DiExecResetChild()); }, Expect::Reset)
            != 0)
            return;
        AwaitStop(DI_CAUSE_OTHER);
        EXPECT_TRUE(!Live() || known_.pc == kProgram) << known_;
    }

    /// A section into flash, which is checked once the session is closed.
    void Load(uint32_t address, const Bytes& data) {
        if (Call(
                "download", [&] { return Download(address, data); }, Expect::Stopped)
            == 0)
            loaded_.push_back({address, data});
    }

    void WriteEeprom(const Bytes& data) {
        std::vector<di_value_t> values;
        for (const uint8_t byte : data) values.push_back(di_make_value(byte));
        if (Call(
                "EEPROM write",
                [&] {
                    return Result(
                        DiMemoryWrite(di_make_addr(kEeprom), values.data(), static_cast<uint32_t>(values.size())));
                },
                Expect::Stopped)
            == 0) {
            eeprom_ = data;
        }
    }

    /// A poll between two calls, which sees the last stop.
    void Poll() {
        di_exec_status_t status{0, -2, ""};
        if (Call(
                "poll", [&] { return Result(DiExecGetStatus(&status)); }, Expect::Stopped)
            == 0) {
            EXPECT_EQ(status.cause, cause_);
        }
    }

    /// After the session: what the calls that succeeded have written is in the chip.
    void CheckChip(const TestBench& bench) const {
        const Bytes flash = bench.Flash(kMcu);
        for (const auto& [address, data] : loaded_) {
            const auto start = flash.begin() + (address - kFlash);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), start)) << "section at " << std::hex << address;
        }
        if (!eeprom_.empty()) {
            const Bytes eeprom = ReadBytes(bench.MemoryFile(kMcu, "data.bin"));
            EXPECT_EQ(Bytes(eeprom.begin(), eeprom.begin() + static_cast<ptrdiff_t>(eeprom_.size())), eeprom_);
        }
    }

private:
    enum class Expect { Anything, Stopped, Running, Reset };

    static int Result(di_severity_t severity) {
        const int error = TakeErrorNumber();
        return severity == DI_OK && error == 0 ? 0 : (error != 0 ? error : -1);
    }

    di_exec_status_t AwaitStop(uint32_t cause) {
        di_exec_status_t status{DI_CAUSE_NONE, -2, ""};
        for (int polls = 0; Live() && polls < 20 && status.cause == DI_CAUSE_NONE; ++polls) {
            Call(
                "poll while running", [&] { return Result(DiExecGetStatus(&status)); }, Expect::Running);
        }
        if (!Live()) return status;
        EXPECT_EQ(status.cause, cause);
        cause_ = status.cause;
        known_ = LibraryRegisters();
        return status;
    }

    /// The call's error number; the first failure is checked and, with FailAt, the call is made again.
    int Call(const char* what, const std::function<int()>& call, Expect expect = Expect::Anything) {
        if (dead_) return -1;
        int error = call();
        if (error == 0) return 0;
        if (fault_ == Fault::None || failedCall_) {
            ADD_FAILURE() << what << " failed with " << error << (failedCall_ ? " after the failure of " : "")
                          << (failedCall_ ? failedCall_ : "");
            dead_ = true;
            return error;
        }
        failedCall_ = what;
        failedError_ = error;
        if (fault_ == Fault::DeadFrom) {
            dead_ = true;
            return error;
        }
        SCOPED_TRACE(testing::Message() << "after a failed " << what << " (" << error << ")");
        CheckAfterFailure(expect);
        error = call();
        EXPECT_EQ(error, 0) << what << " made again";
        if (error != 0) dead_ = true;
        return error;
    }

    /// The next poll works, and a stopped core is where the debugger left it, with its registers and RAM.
    void CheckAfterFailure(Expect expect) {
        di_exec_status_t status{0, -2, ""};
        ASSERT_EQ(Result(DiExecGetStatus(&status)), 0) << "the next poll";
        if (expect == Expect::Running) return;  // The core may have stopped meanwhile; a poll made again tells.
        ASSERT_NE(status.cause, DI_CAUSE_NONE) << "the core runs";
        const Registers library = LibraryRegisters();
        if (expect == Expect::Stopped) {
            EXPECT_EQ(status.cause, cause_);
            EXPECT_EQ(library, known_) << "the debugger's registers";
        }
        // A reset cut short may have reset the chip or not; the debugger resets it again, but may write first.
        if (expect != Expect::Reset) {
            EXPECT_EQ(ChipRegisters(), library) << "the chip's registers";
        } else {
            const di_value_t value = di_make_value(0x5A);
            EXPECT_EQ(Result(DiMemoryWrite(di_make_addr(kEeprom + 8), &value, 1)), 0) << "an EEPROM write";
        }
        EXPECT_EQ(Read(0, kRamData), ram_) << "the RAM";
    }

    Fault fault_;
    bool dead_ = false;
    const char* failedCall_ = nullptr;
    int failedError_ = 0;
    Registers known_;
    uint32_t cause_ = DI_CAUSE_NONE;
    Bytes ram_;
    std::vector<std::pair<uint32_t, Bytes>> loaded_;
    Bytes eeprom_;
};

struct Session {
    const char* name;
    void (*run)(Debugging& debugging);
};

const Session kSessions[] = {
    {"LongDownloadAfterAStep",
     [](Debugging& d) {
         d.Step();
         d.Load(0xA000, RandomBytes(kSection, 1));
         d.Poll();
         d.RunTo(kProgram + 6);
     }},
    {"BreakpointRunsWithContinue",
     [](Debugging& d) {
         d.RunTo(kProgram + 3);
         d.RunTo(kProgram + 7);
     }},
    {"ResetThenDownload",
     [](Debugging& d) {
         d.Reset();
         d.WriteEeprom({0x11, 0x22, 0x33, 0x44});
         d.Load(0xA000, RandomBytes(kSection, 2));
         d.RunTo(kProgram + 5);
     }},
    {"PollsBetweenSections",
     [](Debugging& d) {
         d.Load(0xA000, RandomBytes(kSection, 3));
         d.Poll();
         d.Load(0xB040, RandomBytes(kSection, 4));
         d.Poll();
         d.RunTo(kProgram + 4);
     }},
};

class FailedCommandSweep : public testing::TestWithParam<std::tuple<DebugLink, Fault, Session>> {
protected:
    FailedCommandSweep() {
        if (link().prepare) link().prepare(bench);
        bench.Set("BivoChip", kMcu);
    }
    ~FailedCommandSweep() override { DiMendoClose(0); }

    [[nodiscard]] const DebugLink& link() const { return std::get<0>(GetParam()); }

    /// Opens and configures; true when it all worked.
    bool Connect() const {
        const std::vector<const char*>& options = link().options;
        return DiMendoOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, static_cast<int32_t>(options.size()),
                           options.data(), nullptr)
            == DI_OK
            && DiMendoInitIO(nullptr) == DI_OK && DiMendoSetConfig(kMcu) == DI_OK;
    }

    /// On a factory-new chip: the connection and the beginning, then, if `whole`, the session; then the close.
    /// Gives the commands that it served.
    uint64_t Run(Fault fault, bool whole, std::optional<uint64_t> failing = {}) {
        std::filesystem::remove_all(bench.MemoryFile(kMcu).parent_path());
        const uint64_t start = bench.Commands();
        if (failing) bench.Set(fault == Fault::FailAt ? "FailAt" : "DeadFrom", start + *failing);
        Debugging debugging(fault);
        const bool failedBefore = HasFailure();
        [&] {
            ASSERT_TRUE(Connect());
            debugging.Begin();
            ASSERT_EQ(debugging.FailedCall(), nullptr) << "in the beginning";
            if (whole) std::get<2>(GetParam()).run(debugging);
        }();
        DiBreakpointClearAll();
        DiMendoClose(0);
        TakeErrorNumber();
        if (failing) {
            bench.Unset("FailAt");
            bench.Unset("DeadFrom");
        }
        debugging.CheckChip(bench);
        if (!failedBefore && HasFailure()) ADD_FAILURE() << "in a session where " << debugging.Failure();
        if (failing && fault == Fault::DeadFrom) {
            EXPECT_NE(debugging.FailedCall(), nullptr) << "the pulled cable went unnoticed";
        }
        return bench.Commands() - start;
    }

    PolledClock clock;
    TestBench bench;
};

TEST_P(FailedCommandSweep, TheSessionGoesOnAfterAFailedCommand) {
    const Fault fault = std::get<1>(GetParam());
    const uint64_t first = Run(Fault::None, false) - link().closeCommands + 1;
    const uint64_t last = Run(Fault::None, true) - link().closeCommands;
    ASSERT_FALSE(HasFailure());
    RecordProperty("commands", static_cast<int>(last - first + 1));
    for (uint64_t command = first; command <= last && !HasFailure(); ++command) {
        SCOPED_TRACE(testing::Message() << "command " << command << " of " << first << "-" << last);
        Run(fault, true, command);
        if (fault == Fault::DeadFrom) {
            SCOPED_TRACE("with the cable back");
            Run(Fault::None, true);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Links, FailedCommandSweep,
                         testing::Combine(testing::ValuesIn(kDebugLinks),
                                          testing::Values(Fault::FailAt, Fault::DeadFrom),
                                          testing::ValuesIn(kSessions)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name)
                                 + (std::get<1>(test.param) == Fault::FailAt ? "FailAt" : "DeadFrom")
                                 + std::get<2>(test.param).name;
                         });

}  // namespace
}  // namespace kelmora::test
