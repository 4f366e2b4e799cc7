#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

#include "tests/mendo/debugger.h"
#include "tests/mendo/error_codes.h"

// A debugger's sessions that reconfigure, close and attach, over each link, and the options that they leave in the
// chip.
namespace kelmora::test {
namespace {

using mendo::Error;
using testing::HasSubstr;

constexpr const char* kMcu = "QOR8-32K";

/// The factory's option bytes of a Plenk chip, each but the first followed by its complement.
const Bytes kFactoryOptions{0, 0, 0xFF, 0, 0xFF};
/// After "UBC Small" and "CLOCK Crystal".
const Bytes kChosenOptions{0, 1, 0xFE, 2, 0xFD};

int Command(const std::string& line) {
    DiDirectCommand(line.c_str(), 0);
    return TakeErrorNumber();
}

class OptionSession : public DebuggerSession {
protected:
    OptionSession() { bench.Set("BivoChip", kMcu); }

    /// The error number of the configuration, over a new link.
    static int Connect(const char* mcu = kMcu) {
        EXPECT_EQ(Open(), DI_OK);
        EXPECT_EQ(DiMendoInitIO(nullptr), DI_OK);
        DiMendoSetConfig(mcu);
        return TakeErrorNumber();
    }

    void Load() { LoadLoop(kMcu); }

    /// What the chip holds, as its files have it after a close.
    [[nodiscard]] Bytes ChipOptions(const char* mcu = kMcu) const {
        const Bytes options = ReadBytes(bench.MemoryFile(mcu, "options.bin"));
        return {options.begin(), options.begin() + 5};
    }

    void WriteChipOptions(const Bytes& bytes, const char* mcu = kMcu) const {
        std::filesystem::create_directories(bench.MemoryFile(mcu).parent_path());
        Bytes options(0x80);
        std::ranges::copy(bytes, options.begin());
        WriteBytes(bench.MemoryFile(mcu, "options.bin"), options);
    }
};

// A debugger that still holds the id of a breakpoint from before must not free another with it.
TEST_P(OptionSession, ABreakpointIdIsNeverGivenTwice) {
    const struct {
        const char* name;
        void (*reconfigure)();
    } cases[] = {
        {"a new link", [] { ASSERT_EQ(Connect(), 0); }},
        {"another MCU and back",
         [] {
             ASSERT_EQ(DiMendoSetConfig("No Mcu"), DI_OK);
             ASSERT_EQ(DiMendoSetConfig(kMcu), DI_OK);
         }},
        {"a close",
         [] {
             ASSERT_EQ(DiMendoClose(0), DI_OK);
             ASSERT_EQ(Connect(), 0);
         }},
        {"a clearing of all", [] { ASSERT_EQ(DiBreakpointClearAll(), DI_OK); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        const int32_t old = NewBreakpoint(kProgram + 2);
        EXPECT_EQ(RunToStop().breakpointId, old);

        c.reconfigure();
        ASSERT_EQ(DiRegisterWrite(kPc, di_make_value(kProgram)), DI_OK);
        const int32_t current = NewBreakpoint(kProgram + 5);
        EXPECT_NE(current, old);
        EXPECT_NE(DiBreakpointClear(old), DI_OK);
        EXPECT_EQ(TakeErrorNumber(), Code(Error::InconsistentBreakpoints));
        const di_exec_status_t stop = RunToStop();
        EXPECT_EQ(stop.cause, DI_CAUSE_BREAKPOINT) << stop.text;
        EXPECT_EQ(stop.breakpointId, current);
        DiBreakpointClearAll();
    }
}

TEST_P(OptionSession, AfterACloseNothingReachesTheChipUntilALinkIsOpened) {
    Load();
    ASSERT_EQ(SetBreakpoint(kProgram + 2), 0);
    ASSERT_EQ(DiMendoClose(0), DI_OK);
    const uint64_t served = bench.Commands();

    static const Bytes kData{1, 2, 3};
    const di_value_t value = di_make_value(7);
    di_value_t readBack{};
    di_bkpt_t record{};
    di_exec_status_t status{};
    uint8_t byte = 0;
    const std::pair<const char*, std::function<int()>> requests[] = {
        {"DiMendoSetConfig", [] { return DiMendoSetConfig(kMcu); }},
        {"DiMemoryRead", [&] { return DiMemoryRead(di_make_addr(0x200), &readBack, 1); }},
        {"DiMemoryWrite", [&] { return DiMemoryWrite(di_make_addr(0x200), &value, 1); }},
        {"DiMemoryDownload",
         [] {
             return DiMemoryDownload(0, DI_DOWNLOAD_DATA, DI_FORMAT_BINARY, 3, di_make_addr(kProgram), kData.data());
         }},
        {"DiRegisterWrite", [] { return DiRegisterWrite(kPc, di_make_value(kProgram)); }},
        {"DiBreakpointSet",
         [&] { return DiBreakpointSet(&record, DI_BREAKPOINT_EXECUTION, di_make_addr(kProgram), 0, 0, 0); }},
        {"DiBreakpointClear", [] { return DiBreakpointClear(0); }},
        {"DiBreakpointClearAll", [] { return DiBreakpointClearAll(); }},
        {"DiExecContinue", [] { return DiExecContinue(); }},
        {"DiExecSingleStep", [] { return DiExecSingleStep(1); }},
        {"DiExecStop", [] { return DiExecStop(); }},
        {"DiExecResetChild", [] { return DiExecResetChild(); }},
        {"DiExecGetStatus", [&] { return DiExecGetStatus(&status); }},
        {"mcuoption -set", [] { return DiDirectCommand("mcuoption -set UBC Small", 0); }},
        {"fillmem", [] { return DiDirectCommand("fillmem 0x200 4 AA", 0); }},
        {"icdbreak -set", [] { return DiDirectCommand("icdbreak -set BK1 0x9000", 0); }},
        {"directbreak enable", [] { return DiDirectCommand("directbreak enable", 0); }},
    };
    for (const auto& [name, request] : requests) {
        EXPECT_NE(request(), DI_OK) << name;
        EXPECT_EQ(TakeErrorNumber(), Code(Error::NoTarget)) << name;
    }
    EXPECT_EQ(BivoApi_MemoryRead(0x200, &byte, 1), 1);
    EXPECT_EQ(TakeErrorNumber(), Code(Error::BadParameters));
    EXPECT_EQ(bench.Commands(), served) << "a driver command after the close";

    // The debugger may start again.
    ASSERT_EQ(DiMendoInitIO(nullptr), DI_OK);
    ASSERT_EQ(DiMendoSetConfig(kMcu), DI_OK);
    EXPECT_EQ(DiMemoryWrite(di_make_addr(0x200), &value, 1), DI_OK);
    EXPECT_EQ(DiMemoryRead(di_make_addr(0x200), &readBack, 1), DI_OK);
    EXPECT_EQ(readBack.bytes[7], 7);
}

// A chip whose protection keeps its options from the debugger shows none, rather than the database's first values.
TEST_P(OptionSession, OptionsThatTheChipHidesAreNotShown) {
    for (const char* mcu : {"QOR8-128K", "QOR8L-32K"}) {
        SCOPED_TRACE(mcu);
        bench.Set("BivoChip", mcu);
        WriteChipOptions({1}, mcu);
        EXPECT_EQ(Connect(mcu), Code(Error::ReadOutProtected));
        ASSERT_EQ(Command("mcuoption -show"), 0);
        EXPECT_EQ(std::string(TakeAnswer().c_str()), "Options not retrieved");
        DiMendoClose(0);
    }
}

TEST_P(OptionSession, TheMcuNameIsLookedUpIgnoringCase) {
    const auto session = [this](bool again) {
        const uint64_t before = bench.Commands();
        EXPECT_EQ(Connect("qor8-32K"), 0);
        EXPECT_EQ(DiMemoryDownload(0, DI_DOWNLOAD_DATA, DI_FORMAT_BINARY, 1, di_make_addr(kProgram), &kIncrementA),
                  DI_OK);
        if (again) {
            EXPECT_EQ(DiMendoSetConfig("QOR8-32k"), DI_OK);
        }
        DiMendoClose(0);
        return bench.Commands() - before;
    };
    EXPECT_EQ(session(true), session(false)) << "configured twice";
    EXPECT_EQ(bench.Flash(kMcu).at(kProgram - 0x8000), kIncrementA);

    // The list of MCUs is made once in the library's life: this one must be the first, in a process of its own.
    const auto list = [] {
        const char* options[] = {"-mcuname", "qor8l-8K"};
        di_features_t features{};
        const bool listed = DiMendoOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 2, options, nullptr) == DI_OK
            && DiMendoGetFeatures(&features) == DI_OK
            && std::find(features.mcuNames, features.mcuNames + features.mcuCount, std::string("QOR8L-8K"))
                != features.mcuNames + features.mcuCount;
        std::_Exit(listed ? 0 : 1);
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(list(), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// "-hotplug" stays on for the life of the library, so this runs in a process of its own.
TEST_P(OptionSession, AnOptionSetAfterAHotPlugReachesTheChipAndKeepsTheOthers) {
    const Bytes smallBootCode{0, 1, 0xFE, 0, 0xFF};
    WriteChipOptions(smallBootCode);
    const auto attach = [&] {
        EXPECT_EQ(Open(nullptr, {"-hotplug"}), DI_OK);
        EXPECT_EQ(DiMendoInitIO(nullptr), DI_OK);
        EXPECT_EQ(DiMendoSetConfig(kMcu), DI_OK);
        di_exec_status_t status{};
        EXPECT_EQ(DiExecGetStatus(&status), DI_OK);
        EXPECT_EQ(status.cause, DI_CAUSE_NONE);
        // The running chip keeps its memories locked.
        EXPECT_NE(Command("mcuoption -set CLOCK Crystal"), 0);
        EXPECT_EQ(DiExecStop(), DI_OK);
        EXPECT_EQ(DiExecGetStatus(&status), DI_OK);
        EXPECT_EQ(status.cause, DI_CAUSE_USER_STOP);
        EXPECT_EQ(Command("mcuoption -set CLOCK Crystal"), 0);
        EXPECT_EQ(Command("mcuoption -show"), 0);
        EXPECT_THAT(TakeAnswer(), HasSubstr("UBC:Small"));
        EXPECT_EQ(DiMendoClose(0), DI_OK);
        EXPECT_EQ(ChipOptions(), kChosenOptions);
        std::_Exit(HasFailure() ? 1 : 0);
    };
    EXPECT_EXIT(attach(), testing::ExitedWithCode(0), "");
}

// Whatever driver command of an option session fails, the same session run again leaves the options in the chip.
TEST_P(OptionSession, AnInterruptedSessionCanBeRunAgain) {
    // Every call's error number, the configuration's first.
    const auto session = [] {
        std::vector<int> errors{Open(), DiMendoInitIO(nullptr)};
        DiMendoSetConfig(kMcu);
        errors.insert(errors.begin(), TakeErrorNumber());
        for (const char* step : {"-begin", "-set CLOCK Crystal", "-set UBC Small", "-end"}) {
            errors.push_back(Command(std::string("mcuoption ") + step));
        }
        errors.push_back(DiMendoClose(0));
        return errors;
    };
    const auto succeeded = [](const std::vector<int>& errors) {
        return std::ranges::all_of(errors, [](int error) { return error == 0; });
    };

    WriteChipOptions(kFactoryOptions);
    const uint64_t start = bench.Commands();
    ASSERT_TRUE(succeeded(session()));
    const uint64_t whole = bench.Commands() - start;
    ASSERT_EQ(ChipOptions(), kChosenOptions);

    int brokenPairs = 0;
    for (const char* fault : {"FailAt", "DeadFrom"}) {
        for (uint64_t at = 1; at <= whole && !HasFailure(); ++at) {
            SCOPED_TRACE(testing::Message() << fault << " = " << at << " of " << whole);
            WriteChipOptions(kFactoryOptions);
            bench.Set(fault, bench.Commands() + at);
            const bool done = succeeded(session());
            bench.Unset(fault);
            EXPECT_TRUE(!done || ChipOptions() == kChosenOptions) << "reported done";

            // A write cut short may leave a pair broken, which the configuration reports and the session mends.
            std::vector<int> again = session();
            EXPECT_THAT(again.front(), testing::AnyOf(0, Code(Error::OptionsNotComplemented)));
            brokenPairs += again.front() != 0;
            again.front() = 0;
            EXPECT_TRUE(succeeded(again)) << testing::PrintToString(again);
            EXPECT_EQ(ChipOptions(), kChosenOptions);
            EXPECT_EQ(Connect(), 0);
            DiMendoClose(0);
        }
    }
    EXPECT_GT(brokenPairs, 0) << "no failure cut a pair in two";
}

INSTANTIATE_TEST_SUITE_P(Links, OptionSession, testing::ValuesIn(kDebugLinks),
                         [](const testing::TestParamInfo<DebugLink>& link) { return std::string(link.param.name); });

}  // namespace
}  // namespace kelmora::test
