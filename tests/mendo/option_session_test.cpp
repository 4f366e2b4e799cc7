#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "tests/mendo/debugger.h"
#include "tests/mendo/error_codes.h"

// A debugger's sessions that reconfigure, close and attach, over each link, and the options that they leave in the
// chip.
namespace kelmora::test {
namespace {

using mendo::Error;
using testing::AllOf;
using testing::Each;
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

/// An MCU of the database, and the bench's chip that it is.
struct Die {
    const char* mcu;
    const char* chip;
    /// Plain option and ENGI bytes, without complements.
    bool norv;
    bool emulatorOnly = false;
};

/// Where byte `index` of the option bytes, or of the ENGI bytes, lies in the chip's file, and where its complement
/// does, if it has one.
std::pair<size_t, std::optional<size_t>> Layout(const Die& die, bool engi, size_t index) {
    if (die.norv) return {index, std::nullopt};
    if (engi) return {2 * index, 2 * index + 1};
    if (index == 0) return {0, std::nullopt};
    return {2 * index - 1, 2 * index};
}

/// The chip's files of a die, in the layout that it keeps them.
Bytes OptionFile(const Die& die, bool engi, const Bytes& bytes) {
    Bytes file(0x80);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto [at, complement] = Layout(die, engi, i);
        file[at] = bytes[i];
        if (complement) file[*complement] = static_cast<uint8_t>(~bytes[i]);
    }
    return file;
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

    static bool Carries(const Die& die) { return !die.emulatorOnly || GetParam().name == std::string("Ombrel"); }

    /// The error number of the first call that failed of the configuration of `die` over a new link, opened with
    /// `extra` options.
    int Attach(const Die& die, const std::vector<const char*>& extra = {}) {
        bench.Set("BivoChip", die.chip);
        if (Open(nullptr, extra) == DI_OK && DiMendoInitIO(nullptr) == DI_OK) DiMendoSetConfig(die.mcu);
        return TakeErrorNumber();
    }

    /// Attaches to the running chip, and stops it as a debugger does before it changes anything. The error number of
    /// the first call that failed.
    int HotPlug(const Die& die) {
        if (const int error = Attach(die, {"-hotplug"})) return error;
        di_exec_status_t status{};
        if (DiExecGetStatus(&status) != DI_OK || DiExecStop() != DI_OK || DiExecGetStatus(&status) != DI_OK) {
            return TakeErrorNumber();
        }
        return status.cause == DI_CAUSE_USER_STOP ? 0 : -1;
    }

    [[nodiscard]] Bytes ChipFile(const Die& die, const char* file) const {
        return ReadBytes(bench.MemoryFile(die.chip, file));
    }
    /// The option or ENGI bytes of the chip, as a factory-new one holds them if it has none yet.
    [[nodiscard]] Bytes OptionsOf(const Die& die, bool engi) const {
        const Path file = bench.MemoryFile(die.chip, engi ? "engi.bin" : "options.bin");
        return std::filesystem::exists(file) ? ReadBytes(file) : OptionFile(die, engi, {0, 0, 0});
    }
    void WriteChipFile(const Die& die, const char* file, const Bytes& bytes) const {
        std::filesystem::create_directories(bench.MemoryFile(die.chip).parent_path());
        WriteBytes(bench.MemoryFile(die.chip, file), bytes);
    }
    void MakeFactoryNew(const Die& die) const { std::filesystem::remove_all(bench.MemoryFile(die.chip).parent_path()); }
};

/// The first `count` bytes of a file.
Bytes Head(const Bytes& bytes, size_t count) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size()))};
}

// Lifting the read-out protection erases flash and EEPROM. A chip that hides its options behind it is written only
// once the engineer has acknowledged that, whatever value the session changed.
TEST_P(OptionSession, AChipThatHidesItsOptionsIsErasedOnlyWhenAcknowledged) {
    const Die dies[] = {
        {"QOR8-128K", "QOR8-128K", false},  // the TMU tells
        {"QOR8L-32K", "QOR8L-32K", true},   // the flash status register tells
        {"QOR8L-32K-BIVO_EMU", "QOR8L-32K", true, true},
    };
    const Bytes program = RandomBytes(0x400, 3), data = RandomBytes(0x400, 4);
    for (const Die& die : dies) {
        if (!Carries(die)) continue;
        SCOPED_TRACE(die.mcu);
        const Bytes hidden = OptionFile(die, false, {1, 0, 0});
        WriteChipFile(die, "options.bin", hidden);
        WriteChipFile(die, "flash.bin", program);
        WriteChipFile(die, "data.bin", data);

        ASSERT_EQ(Attach(die), Code(Error::ReadOutProtected));
        for (const char* bare : {"-set CLOCK Crystal", "-set ROP Off", "-end"}) {
            EXPECT_EQ(Command(std::string("mcuoption ") + bare), Code(Error::FlashWillBeErased)) << bare;
        }
        ASSERT_EQ(Command("mcuoption -show"), Code(Error::ReadOutProtected));
        EXPECT_EQ(std::string(TakeAnswer().c_str()), "Options not retrieved");
        DiMendoClose(0);
        EXPECT_EQ(Head(ChipFile(die, "flash.bin"), program.size()), program);
        EXPECT_EQ(Head(ChipFile(die, "data.bin"), data.size()), data);
        EXPECT_EQ(ChipFile(die, "options.bin"), hidden);

        // Acknowledged, the session goes on, and the chip is the debugger's again.
        ASSERT_EQ(Attach(die), Code(Error::ReadOutProtected));
        EXPECT_EQ(Command("mcuoption -set CLOCK Crystal"), Code(Error::FlashWillBeErased));
        EXPECT_EQ(Command("mcuoption -endack"), 0);
        EXPECT_EQ(Command("mcuoption -show"), 0);
        EXPECT_THAT(TakeAnswer(), AllOf(HasSubstr("ROP:Off"), HasSubstr("CLOCK:Crystal")));
        DiMendoClose(0);
        EXPECT_THAT(Head(ChipFile(die, "flash.bin"), program.size()), Each(0));
        EXPECT_THAT(Head(ChipFile(die, "data.bin"), data.size()), Each(0));
        const Bytes options = ChipFile(die, "options.bin");
        EXPECT_EQ(options[Layout(die, false, 0).first] & 1, 0) << "still protected";
        EXPECT_EQ(options[Layout(die, false, 2).first] & 2, 2) << "no crystal";
        EXPECT_EQ(Attach(die), 0);
        DiMendoClose(0);
    }
}

// The ENGI bytes need the test mode, which the emulator alone drives; a hot plug must not keep the memories locked
// there once the first poll has ended its start.
TEST_P(OptionSession, TheEngiBytesAreWrittenAfterAHotPlugWhereTheLinkHasATestMode) {
    const bool emulator = GetParam().name == std::string("Ombrel");
    const std::vector<Die> dies = emulator
        ? std::vector<Die>{{"Zv79_EMULATOR", "Zv79_EMULATOR", false}, {"QOR8L-8K-BIVO_EMU", "QOR8L-8K", true}}
        : std::vector<Die>{{"QOR8L-8K", "QOR8L-8K", true}};
    const auto attach = [&] {
        for (const Die& die : dies) {
            SCOPED_TRACE(die.mcu);
            MakeFactoryNew(die);
            EXPECT_EQ(HotPlug(die), 0);
            const int error = Command("mcuoption -set TRIM Fast");
            EXPECT_EQ(Command("mcuoption -show"), 0);
            const std::string shown = TakeAnswer();
            DiMendoClose(0);
            const uint8_t trim = ChipFile(die, "engi.bin")[Layout(die, true, 1).first];
            if (emulator) {
                EXPECT_EQ(error, 0);
                EXPECT_EQ(trim, 1);
                const size_t layout = die.norv ? 2 : 4;
                EXPECT_EQ(Head(ChipFile(die, "engi.bin"), layout), Head(OptionFile(die, true, {0, 1}), layout));
            } else {
                EXPECT_EQ(error, Code(mendo::BivoError::BadParameter));  // no test mode
                EXPECT_EQ(trim, 0);
            }
            EXPECT_THAT(shown, HasSubstr(trim ? "TRIM:Fast" : "TRIM:Nominal"));
        }
        std::_Exit(HasFailure() ? 1 : 0);
    };
    EXPECT_EXIT(attach(), testing::ExitedWithCode(0), "");
}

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

// A session that a configuration began and never ended goes with that configuration: an engineer who connects again
// and sets an option finds it in the chip, not collected for an end that never comes.
TEST_P(OptionSession, ASessionLeftOpenEndsWithItsConfiguration) {
    const auto reconnect = [&] {
        EXPECT_EQ(Connect(), 0);
        EXPECT_EQ(Command("mcuoption -set CLOCK Crystal"), 0);
        EXPECT_EQ(DiMendoClose(0), DI_OK);
        const Bytes crystal = ChipOptions();
        std::filesystem::remove_all(bench.MemoryFile(kMcu).parent_path());  // A factory-new chip.

        EXPECT_EQ(Connect(), 0);
        EXPECT_EQ(Command("mcuoption -begin"), 0);
        EXPECT_EQ(DiMendoClose(0), DI_OK);
        EXPECT_NE(ChipOptions(), crystal);

        EXPECT_EQ(Connect(), 0);
        EXPECT_EQ(Command("mcuoption -set CLOCK Crystal"), 0);
        EXPECT_EQ(DiMendoClose(0), DI_OK);
        EXPECT_EQ(ChipOptions(), crystal);
        std::_Exit(HasFailure() ? 1 : 0);
    };
    EXPECT_EXIT(reconnect(), testing::ExitedWithCode(0), "");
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

/// How the shown options stand for the chip's bytes: the option, whether the ENGI bytes hold it, its byte, its mask,
/// and the names of its values.
struct Field {
    const char* option;
    bool engi;
    size_t byte;
    uint8_t mask;
    std::map<uint8_t, std::string> names;
};
const Field kFields[] = {
    {"ROP", false, 0, 0x01, {{0, "Off"}, {1, "On"}}},
    {"PCODE", false, 0, 0x02, {{0, "Off"}, {2, "On"}}},
    {"UBC", false, 1, 0x03, {{0, "None"}, {1, "Small"}, {2, "Large"}, {3, "Large"}}},
    {"WATCHDOG", false, 2, 0x01, {{0, "Software"}, {1, "Hardware"}}},
    {"CLOCK", false, 2, 0x02, {{0, "Internal RC"}, {2, "Crystal"}}},
    {"TRIM", true, 1, 0x01, {{0, "Nominal"}, {1, "Fast"}}},
};

/// What the chip's files hold of each option, by the option's name; none for a byte whose pair is broken.
std::map<std::string, std::optional<std::string>> Held(const Die& die, const Bytes& options, const Bytes& engi) {
    std::map<std::string, std::optional<std::string>> held;
    for (const Field& field : kFields) {
        const Bytes& file = field.engi ? engi : options;
        const auto [at, complement] = Layout(die, field.engi, field.byte);
        if (complement && (file[at] ^ file[*complement]) != 0xFF) {
            held[field.option] = std::nullopt;
        } else {
            held[field.option] = field.names.at(file[at] & field.mask);
        }
    }
    return held;
}

/// What the shown options say that the chip does not hold; empty when it holds them all.
std::string Misshown(const std::string& shown, const std::map<std::string, std::optional<std::string>>& held) {
    std::string wrong;
    if (shown == "Options not retrieved") return wrong;
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        const auto chip = held.find(line.substr(0, colon));
        if (chip == held.end()) continue;  // not in the bytes
        if (line.substr(colon + 1) != chip->second.value_or("a broken pair")) {
            wrong += line + " where the chip holds " + chip->second.value_or("a broken pair") + "; ";
        }
    }
    return wrong;
}

/// The failed-command sweep of a session that sets an option byte and an ENGI byte, on each die that has ENGI bytes.
class FailedSession : public OptionSession {
protected:
    struct Outcome {
        bool done;
        std::optional<std::string> shown;
    };

    /// Sessions with a failed command, counted by what "-show" answered after the failure.
    struct Counts {
        int sessions = 0;
        int done = 0;
        int shownAsSet = 0;
        int shownAsTheChipHeld = 0;
        int notRetrieved = 0;
        int showFailed = 0;
    };

    static std::vector<Die> Dies() {
        if (GetParam().name == std::string("Ombrel")) {
            return {{"Zv79_EMULATOR", "Zv79_EMULATOR", false}, {"QOR8L-8K-BIVO_EMU", "QOR8L-8K", true}};
        }
        return {{"QOR8L-8K", "QOR8L-8K", true}};  // no test mode: every ENGI write fails
    }

    Outcome Session(const Die& die, bool hotPlug) {
        bool done = (hotPlug ? HotPlug(die) : Attach(die)) == 0;
        for (const char* step : {"-begin", "-set CLOCK Crystal", "-set TRIM Fast", "-end"}) {
            done = Command(std::string("mcuoption ") + step) == 0 && done;
        }
        // A failure may fall on the show itself; one more is then no failure of its own.
        Outcome outcome{done, std::nullopt};
        if (Command("mcuoption -show") == 0 || Command("mcuoption -show") == 0) outcome.shown = TakeAnswer().c_str();
        outcome.done = DiMendoClose(0) == DI_OK && outcome.done;
        return outcome;
    }

    /// Fails each command of the session in turn, from the last ones of its configuration on, which alone leaves no
    /// options to show; then all commands from each on.
    Counts Sweep(bool hotPlug) {
        Counts counts;
        for (const Die& die : Dies()) {
            MakeFactoryNew(die);
            uint64_t start = bench.Commands();
            EXPECT_EQ(hotPlug ? HotPlug(die) : Attach(die), 0);
            DiMendoClose(0);
            const uint64_t first = bench.Commands() - start - GetParam().closeCommands - 12;
            start = bench.Commands();
            Session(die, hotPlug);
            const uint64_t whole = bench.Commands() - start;

            for (const char* fault : {"FailAt", "DeadFrom"}) {
                for (uint64_t at = first; at <= whole && !HasFailure(); ++at) {
                    SCOPED_TRACE(testing::Message() << die.mcu << ", " << fault << " = " << at << " of " << whole);
                    MakeFactoryNew(die);
                    bench.Set(fault, bench.Commands() + at);
                    const Outcome outcome = Session(die, hotPlug);
                    bench.Unset(fault);
                    Tally(outcome, Held(die, OptionsOf(die, false), OptionsOf(die, true)), counts);
                }
            }
        }
        EXPECT_GT(counts.shownAsTheChipHeld, 0) << "no failure left the chip's own values to be shown";
        return counts;
    }

    static void Tally(const Outcome& outcome, const std::map<std::string, std::optional<std::string>>& held,
                      Counts& counts) {
        ++counts.sessions;
        if (outcome.done) {
            ++counts.done;
            EXPECT_EQ(held.at("CLOCK"), "Crystal") << "reported done";
            EXPECT_EQ(held.at("TRIM"), "Fast") << "reported done";
        }
        if (!outcome.shown) {
            ++counts.showFailed;
        } else if (*outcome.shown == "Options not retrieved") {
            ++counts.notRetrieved;
        } else {
            EXPECT_EQ(Misshown(*outcome.shown, held), "") << *outcome.shown;
            ++(outcome.shown->find("TRIM:Fast") != std::string::npos ? counts.shownAsSet : counts.shownAsTheChipHeld);
        }
    }
};

// Whatever driver command of a session fails, "-show" then names only what the chip holds, or says that the options
// were not read; and a session that says it is done has written all its values.
TEST_P(FailedSession, ShowsOnlyWhatTheChipHolds) {
    Sweep(false);
}

// "-hotplug" stays on for the life of the library, so this runs in a process of its own.
TEST_P(FailedSession, ShowsOnlyWhatTheChipHoldsAfterAHotPlug) {
    EXPECT_EXIT((Sweep(true), std::_Exit(HasFailure() ? 1 : 0)), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Links, OptionSession, testing::ValuesIn(kDebugLinks),
                         [](const testing::TestParamInfo<DebugLink>& link) { return std::string(link.param.name); });
INSTANTIATE_TEST_SUITE_P(Links, FailedSession, testing::ValuesIn(kDebugLinks),
                         [](const testing::TestParamInfo<DebugLink>& link) { return std::string(link.param.name); });

}  // namespace
}  // namespace kelmora::test
