#include <dlfcn.h>
#include <gmock/gmock.h>

#include <cstdarg>

#include "tests/mendo/debugger.h"
#include "tests/mendo/error_codes.h"

namespace kelmora::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

/// The error number that a direct command leaves.
int Command(const std::string& line) {
    DiDirectCommand(line.c_str(), 0);
    return TakeErrorNumber();
}

std::string Ask(const std::string& line) {
    EXPECT_EQ(Command(line), 0) << line;
    return TakeAnswer().c_str();
}

std::vector<int> comparatorNews;

void MENDO_CALLBACK NoteComparator(uint32_t type, ...) {
    va_list arguments;
    va_start(arguments, type);
    comparatorNews.push_back(va_arg(arguments, int));
    va_end(arguments);
}

using Session = DebuggerSession;

TEST_P(Session, ProgrammingByBytesBlocksAndMonitorKeepsTheNeighbours) {
    for (const char* mcu : {"QOR8-32K", "QOR8L-32K", "QOR8S-8K"}) {
        ASSERT_EQ(Connect(mcu), 0);
        Bytes expected = RandomBytes(0x2000);
        ASSERT_EQ(Download(0x8000, expected), 0);
        for (const uint32_t size : {3, 130, 5001}) {
            const Bytes data = RandomBytes(size, size);
            ASSERT_EQ(Download(0x8000 + size / 2, data), 0) << mcu << ' ' << size;
            std::ranges::copy(data, expected.begin() + size / 2);
        }
        DiMendoClose(0);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bench.Flash(mcu).begin())) << mcu;
    }
    bench.Set("StuckByte", kProgram);
    ASSERT_EQ(Connect("QOR8-128K"), 0);
    EXPECT_EQ(Download(kProgram, {1}), Code(mendo::Error::FlashVerification));
}

TEST_P(Session, TheChipFoundMustBeTheOneSelected) {
    const struct {
        const char* mcu;
        uint32_t dieId;
        int error;
    } cases[] = {
        {"QOR8-32K", 0x08321001, 0},                              // Only the bits of the die itself count,
        {"QOR8-32K", 0xF832FFFF, 0},                              // not the revisions around them.
        {"QOR8-32K", 0x08331001, Code(mendo::Error::WrongMcu)},   //
        {"QOR8-128K", 0x55576588, 0},                             // This die is compared whole,
        {"QOR8-128K", 0x55576589, Code(mendo::Error::WrongMcu)},  //
        {"QOR8-128K", 0x11555765, 0},                             // but for a smaller sales type
        {"QOR8-128K", 0x394142A5, 0},                             // and a later cut of it.
        {"QOR7-32K-ROM", 0x12345678, 0},                          // This one has no die ID.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mcu << std::hex << " 0x" << c.dieId);
        bench.Set("BivoDieId", c.dieId);
        EXPECT_EQ(Connect(c.mcu), c.error);
        std::array<di_mem_area_t, 8> areas{};
        di_mem_map_t map{0, areas.data()};
        EXPECT_EQ(DiMemoryGetMap(&map), DI_OK);
        EXPECT_EQ(map.count == 0, c.error != 0) << "a wrong chip stays selected";
    }
}

TEST_P(Session, TheFeaturesDescribeTheSelectedMcu) {
    const struct {
        const char* mcu;
        uint8_t step;
        uint32_t breakpoints;
        const char* configuration;
    } cases[] = {
        {"QOR8-128K", 1, 6, "McuCore=QOR8 McuName=QOR8-128K ResetVector=0x8000"},
        {"QOR7P-32K", 0, 2, "McuCore=QOR7P_TC McuName=QOR7P-32K ResetVector=0xfffe"},
        {"QOR7-32K-ROM", 0, 0, "McuCore=QOR7 McuName=QOR7-32K-ROM ResetVector=0xfffe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mcu);
        ASSERT_EQ(Connect(c.mcu), 0);
        di_features_t features{};
        ASSERT_EQ(DiMendoGetFeatures(&features), DI_OK);
        EXPECT_EQ(features.hardwareStep, c.step);
        EXPECT_EQ(features.hardwareBreakpoints, c.breakpoints);
        EXPECT_EQ(features.writeable, -1);
        EXPECT_STREQ(features.configuration, c.configuration);
        const std::vector<std::string> mcus(features.mcuNames, features.mcuNames + features.mcuCount);
        EXPECT_THAT(
            mcus, ElementsAre("No Mcu", "QOR7-32K-ROM", "QOR7P-32K", "QOR8-128K", "QOR8-32K", "QOR8L-32K", "QOR8S-8K"));
        EXPECT_EQ(features.mcuNames[features.mcuCount], nullptr);
    }
}

TEST_P(Session, TheMemoryMapListsTheAreasInOrderWithTheirAccess) {
    ASSERT_EQ(Connect("QOR8-128K"), 0);
    std::array<di_mem_area_t, 6> areas{};
    areas[0].start.w0 = 0xABCD;
    di_mem_map_t map{0, areas.data()};
    ASSERT_EQ(DiMemoryGetMap(&map), DI_OK);
    ASSERT_EQ(map.count, 6U);
    const struct {
        uint32_t start;
        uint32_t size;
        const char* name;
        uint32_t access;
    } expected[] = {{0x0000, 0x800, "RAM", 6},         {0x4000, 0x400, "EEPROM", 6}, {0x4700, 0x100, "OPTIONS", 2},
                    {0x5000, 0x100, "PERIPHERALS", 6}, {0x7F00, 0x100, "CORE", 6},   {0x8000, 0x20000, "FLASH", 6}};
    for (size_t i = 0; i < areas.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(di_addr_linear(areas[i].start), expected[i].start);
        EXPECT_EQ(areas[i].start.w1, 0U);
        EXPECT_EQ(areas[i].size, expected[i].size);
        EXPECT_STREQ(areas[i].name, expected[i].name);
        EXPECT_EQ(areas[i].access, expected[i].access);
    }
    EXPECT_EQ(areas[0].start.w0, 0xABCDU);

    map.areas = nullptr;
    EXPECT_EQ(DiMemoryGetMap(&map), DI_BAD_PARAMETER);
    EXPECT_EQ(TakeErrorNumber(), Code(mendo::Error::BadParameters));
    ASSERT_EQ(DiMendoSetConfig("No Mcu"), DI_OK);
    EXPECT_EQ(DiMemoryGetMap(&map), DI_OK);
    EXPECT_EQ(map.count, 0U);
}

// Each opening powers the chip anew, so a first link left open would hold the probe and the chip's files.
TEST_P(Session, ASecondOpeningReleasesTheFirstLink) {
    ASSERT_EQ(Connect("QOR8-32K"), 0);
    ASSERT_EQ(Download(kProgram, {0x12}), 0);
    ASSERT_EQ(DiMendoInitIO(nullptr), DI_OK);
    EXPECT_EQ(bench.Flash("QOR8-32K").at(kProgram - 0x8000), 0x12);
    DiMendoSetConfig("QOR8-32K");
    ASSERT_EQ(TakeErrorNumber(), 0);
    EXPECT_THAT(Read(kProgram, 1), ElementsAre(0x12));
}

TEST_P(Session, StepsTrapsAndHaltsAreToldApart) {
    constexpr uint8_t kTrap = 0x09, kHalt = 0x0A;
    for (const char* mcu : {"QOR7P-32K", "QOR8-32K"}) {
        SCOPED_TRACE(mcu);
        ASSERT_EQ(Connect(mcu), 0);
        ASSERT_EQ(Download(kProgram, {kIncrementA, kTrap, kHalt}), 0);
        DiRegisterWrite(kPc, di_make_value(kProgram));
        ASSERT_EQ(DiExecSingleStep(1), DI_OK);
        EXPECT_EQ(AwaitStop().cause, DI_CAUSE_STEP);
        EXPECT_EQ(Register(kA), 1U);
        EXPECT_STREQ(RunToStop().text, "Break on software breakpoint");
        DiRegisterWrite(kPc, di_make_value(kProgram + 2));
        EXPECT_STREQ(RunToStop().text, "no_access");
        DiExecStop();
        EXPECT_EQ(TakeErrorNumber(), Code(mendo::Error::AbortImpossible));
        ASSERT_EQ(DiExecResetChild(), DI_OK);
        EXPECT_STREQ(AwaitStop().text, "Chip Reset");
    }
}

TEST_P(Session, AnApplicationThatResetsItselfRunsOnFromItsResetVector) {
    constexpr uint8_t kLoadA = 0x01, kStay = 0x00, kUnknown = 0xFF;
    constexpr uint32_t kRestart = kProgram + 0x10;
    ASSERT_EQ(Connect("QOR8-32K"), 0);
    ASSERT_EQ(Download(0x8000, {kRestart >> 8, kRestart & 0xFF}), 0);
    ASSERT_EQ(Download(kProgram, {kLoadA, 5, kUnknown}), 0);
    ASSERT_EQ(Download(kRestart, {kIncrementA, kStay}), 0);
    ASSERT_EQ(SetBreakpoint(kRestart + 1), 0);
    ASSERT_EQ(DiRegisterWrite(kPc, di_make_value(kProgram)), DI_OK);

    const di_exec_status_t stop = RunToStop();
    EXPECT_EQ(stop.cause, DI_CAUSE_BREAKPOINT) << stop.text;
    EXPECT_EQ(Register(kA), 1U);
    EXPECT_EQ(Register(kPc), kRestart + 1);
}

TEST_P(Session, AnMcuWithoutCellsRunsAndStopsButHasNoBreakpointOrStep) {
    ASSERT_EQ(Connect("QOR7-32K-ROM"), 0);
    EXPECT_EQ(SetBreakpoint(kProgram), Code(mendo::Error::NoBreakpointResource));
    DiExecSingleStep(1);
    EXPECT_EQ(TakeErrorNumber(), Code(mendo::Error::NoHardwareStep));
    EXPECT_EQ(Download(kProgram, {1}), Code(mendo::Error::RomWrite));
    EXPECT_EQ(RunToStop().cause, DI_CAUSE_NONE);
    ASSERT_EQ(DiExecStop(), DI_OK);
    EXPECT_EQ(AwaitStop().cause, DI_CAUSE_USER_STOP);
}

// "-hotplug" stays on for the life of the library, so this runs in a process of its own.
TEST_P(Session, HotPlugLeavesTheRunningChipAloneUntilTheFirstPoll) {
    const auto attach = [this] {
        const char* option = "-hotplug";
        DiMendoOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 1, &option, nullptr);
        EXPECT_EQ(Connect("QOR7P-32K"),
                  Code(mendo::Error::NoHotPlug));  // only its own core can be attached to while it runs
        EXPECT_EQ(Connect("QOR8-32K"), 0);
        const di_value_t value = di_make_value(7);
        EXPECT_EQ(DiMemoryWrite(di_make_addr(0x200), &value, 1), DI_OK);
        EXPECT_EQ(DiExecResetChild(), DI_OK);
        EXPECT_EQ(AwaitStop().cause, DI_CAUSE_NONE);
        EXPECT_THAT(Read(0x200, 1), ElementsAre(0));
        EXPECT_EQ(DiExecStop(), DI_OK);
        EXPECT_EQ(AwaitStop().cause, DI_CAUSE_USER_STOP);
        std::_Exit(HasFailure() ? 1 : 0);
    };
    EXPECT_EXIT(attach(), testing::ExitedWithCode(0), "");
}

TEST_P(Session, FillAndLoadReachTheChipAndAreReportedOnce) {
    ASSERT_EQ(Connect("QOR8-32K"), 0);
    EXPECT_EQ(Ask("gdb_info"), "");

    const Bytes pattern = RandomBytes(256);
    std::string digits;
    for (const uint8_t byte : pattern) digits += {"0123456789ABCDEF"[byte >> 4], "0123456789abcdef"[byte & 15]};
    ASSERT_EQ(Command("fillmem 0x100 511 \"" + digits + '"'), 0);
    EXPECT_EQ(Read(0x100, 256), pattern);
    EXPECT_EQ(Read(0x200, 255), Bytes(pattern.begin(), pattern.end() - 1));
    EXPECT_THAT(Read(0x2FF, 1), ElementsAre(0));

    ASSERT_EQ(Command("fillmem 0x8010 3 0x1F2E"), 0);
    ASSERT_EQ(Command("loadmem 0x8013 2 abc"), 0);
    EXPECT_THAT(Read(0x8010, 6), ElementsAre(0x1F, 0x2E, 0x1F, 'a', 'b', 0));
    EXPECT_EQ(Command("fillmem 0x7FF 2 AA"), Code(mendo::Error::NonExistentMemory));
    EXPECT_EQ(Ask("gdb_info"), "MemoryWrite ");
    EXPECT_EQ(Ask("gdb_info"), "");
}

TEST_P(Session, TwoBreakpointsShareACellAndSurviveAReset) {
    LoadLoop("QOR8-32K");
    const int32_t first = NewBreakpoint(kProgram + 2);
    const int32_t second = NewBreakpoint(kProgram + 5);
    EXPECT_EQ(SetBreakpoint(kProgram + 6), Code(mendo::Error::NoBreakpointResource));
    EXPECT_EQ(RunToStop().breakpointId, first);
    EXPECT_EQ(RunToStop().breakpointId, second);

    ASSERT_EQ(DiBreakpointClear(first), DI_OK);
    ASSERT_EQ(DiExecResetChild(), DI_OK);
    EXPECT_STREQ(AwaitStop().text, "Chip Reset");
    ASSERT_EQ(DiRegisterWrite(kPc, di_make_value(kProgram)), DI_OK);
    EXPECT_EQ(RunToStop().breakpointId, second);
    EXPECT_EQ(Register(kA), 5U);
}

TEST_P(Session, ClearingOneOfTwoBreakpointsAtOneAddressKeepsTheOther) {
    LoadLoop("QOR8-32K");
    const int32_t first = NewBreakpoint(kProgram + 2);
    const int32_t second = NewBreakpoint(kProgram + 2);
    ASSERT_EQ(DiBreakpointClear(first), DI_OK);
    EXPECT_EQ(RunToStop().breakpointId, second);
}

TEST_P(Session, ABreakpointSetWhileRunningIsNotLostAtTheNextStop) {
    LoadLoop("QOR8-128K");
    ASSERT_EQ(SetBreakpoint(0xA000), 0);
    ASSERT_EQ(SetBreakpoint(0xA001), 0);
    ASSERT_EQ(DiExecContinue(), DI_OK);
    const int32_t third = NewBreakpoint(kProgram + 3);
    ASSERT_EQ(DiExecStop(), DI_OK);
    EXPECT_EQ(AwaitStop().cause, DI_CAUSE_USER_STOP);
    EXPECT_EQ(RunToStop().breakpointId, third);
}

TEST_P(Session, DirectSettingsAndBreakpointsLeaveEachOtherAlone) {
    LoadLoop("QOR8-128K");
    ASSERT_EQ(DiMendoAddCallback(DI_EVENT_EXTERN_BREAKPOINT, NoteComparator), DI_OK);
    comparatorNews.clear();
    EXPECT_EQ(Ask("icdbreak -info"), "version=1, nbCells=3\nhotbreak");
    EXPECT_EQ(Command("icdbreak -get CR 3"), Code(mendo::Error::BadParameters));
    const int32_t breakpoint = NewBreakpoint(kProgram + 5);
    ASSERT_EQ(Command("icdbreak -set BK2 0x9002 1"), 0);
    ASSERT_EQ(Command("icdbreak -set CR 0x28 1"), 0);

    ASSERT_EQ(Command("directbreak disable"), 0);
    EXPECT_EQ(RunToStop().breakpointId, breakpoint);
    ASSERT_EQ(Command("directbreak enable"), 0);
    EXPECT_STREQ(RunToStop().text, "Break on advanced breakpoint BK2 of Debug Module 1");
    EXPECT_EQ(RunToStop().breakpointId, breakpoint);
    EXPECT_THAT(comparatorNews, ElementsAre(0, 0, 1, 1, 0, 0));
}

TEST_P(Session, ARefusedBreakpointLeavesItsCellAsItWas) {
    ASSERT_EQ(Connect("QOR8-32K"), 0);
    for (const char* setting : {"BK1 0x9000", "BK2 0x9000", "CR 0x28"})
        ASSERT_EQ(Command(std::string("icdbreak -set ") + setting), 0);
    EXPECT_EQ(SetBreakpoint(0xA000), Code(mendo::Error::InconsistentBreakpoints));
    EXPECT_EQ(Ask("icdbreak -get BK2"), "0x00009000");
}

TEST_P(Session, ABreakpointWhoseCellIsGoneCannotBeCleared) {
    ASSERT_EQ(Connect("QOR8-128K"), 0);
    int32_t last = -1;
    for (uint32_t i = 0; i < 3; ++i) last = NewBreakpoint(kProgram + i);
    ASSERT_EQ(Connect("QOR8-32K"), 0);
    DiBreakpointClear(last);
    EXPECT_EQ(TakeErrorNumber(), Code(mendo::Error::InconsistentBreakpoints));
}

TEST_P(Session, AWrittenStackPointerReachesTheChip) {
    for (const char* mcu : {"QOR8-32K", "QOR7P-32K"}) {
        SCOPED_TRACE(mcu);
        ASSERT_EQ(Connect(mcu), 0);
        ASSERT_EQ(Download(kProgram, {kPushA, kIncrementA}), 0);
        ASSERT_EQ(SetBreakpoint(kProgram + 1), 0);
        DiRegisterWrite(kPc, di_make_value(kProgram));
        DiRegisterWrite(kA, di_make_value(0x5A));
        DiRegisterWrite(kSp, di_make_value(0x700));
        EXPECT_EQ(RunToStop().cause, DI_CAUSE_BREAKPOINT);
        EXPECT_EQ(Register(kSp), 0x6FFU);
        EXPECT_THAT(Read(0x700, 1), ElementsAre(0x5A));
    }
}

TEST_P(Session, TheTrapVectorIsKeptWithoutTouchingTheCallersData) {
    ASSERT_EQ(Connect("QOR7P-32K"), 0);
    const Bytes vectors{1, 2, 3, 4, 5, 6};
    ASSERT_EQ(Download(0xFFFA, vectors), 0);
    EXPECT_THAT(vectors, ElementsAre(1, 2, 3, 4, 5, 6));
    DiMendoClose(0);
    const Bytes flash = bench.Flash("QOR7P-32K");
    EXPECT_THAT(Bytes(flash.end() - 6, flash.end()), ElementsAre(1, 2, 0x7E, 0, 5, 6));
}

TEST_P(Session, OptionsAreProgrammedInEitherKindOfFlash) {
    for (const auto& [mcu, wanted] :
         {std::pair{"QOR8-32K", Bytes{0, 1, 0xFE, 2, 0xFD}}, {"QOR8L-32K", Bytes{0, 1, 2}}}) {
        SCOPED_TRACE(mcu);
        ASSERT_EQ(Connect(mcu), 0);
        EXPECT_THAT(Ask("mcuoption -list"), HasSubstr("\nUBC:None,Small,Large\n"));
        EXPECT_EQ(Command("mcuoption -set CLOCK Sundial"), Code(mendo::Error::UnknownOptionValue));
        EXPECT_EQ(Command("mcuoption -set WATCHDOG Hardware"), Code(mendo::Error::HardwareWatchdog));
        EXPECT_THAT(Ask("mcuoption -show"), HasSubstr("WATCHDOG:Software"));
        for (const char* step : {"-begin", "-set CLOCK Crystal", "-set UBC Small", "-end"}) {
            ASSERT_EQ(Command(std::string("mcuoption ") + step), 0) << step;
        }
        EXPECT_EQ(Ask("gdb_info"), "ChipReset ");
        EXPECT_EQ(Read(0x4700, static_cast<uint32_t>(wanted.size())), wanted);
    }
}

TEST_P(Session, ProtectionIsSetAndRemovedOnlyWhenAcknowledged) {
    LoadLoop("QOR8-32K");
    EXPECT_EQ(Command("mcuoption -set ROP On"), Code(mendo::Error::ProtectionSet));
    EXPECT_THAT(Read(0x4700, 1), ElementsAre(0));
    EXPECT_EQ(Command("mcuoption -endack"), Code(mendo::Error::ProtectionMustBeRemoved));
    EXPECT_THAT(Read(0x4700, 1), ElementsAre(1));

    EXPECT_EQ(Connect("QOR8-32K"), Code(mendo::Error::ProtectionSet));
    EXPECT_EQ(Command("mcuoption -set ROP Off"), Code(mendo::Error::FlashWillBeErased));
    EXPECT_THAT(Read(0x4700, 1), ElementsAre(1));
    EXPECT_EQ(Command("mcuoption -endack"), 0);
    EXPECT_THAT(Read(kProgram, 8), Each(0));
    EXPECT_EQ(Connect("QOR8-32K"), 0);
}

TEST_P(Session, AChipWithAHardwareWatchdogCanBeMendedAndKeepsItsEngiBytes) {
    std::filesystem::create_directories(bench.MemoryFile("QOR8L-8K").parent_path());
    Bytes options(0x80), engi(0x80);
    options[2] = engi[1] = 1;
    WriteBytes(bench.MemoryFile("QOR8L-8K", "options.bin"), options);
    WriteBytes(bench.MemoryFile("QOR8L-8K", "engi.bin"), engi);

    EXPECT_EQ(Connect("QOR8L-8K"), Code(mendo::Error::HardwareWatchdog));
    EXPECT_EQ(Command("mcuoption -set WATCHDOG Software"), 0);
    EXPECT_THAT(Ask("mcuoption -show"), HasSubstr("TRIM:Fast"));
}

TEST_P(Session, ADownloadWhoseCommandFailsIsNeverReportedAsDone) {
    const auto download = [this](const Bytes& data) {
        const bool done = Connect("QOR8-32K") == 0 && Download(kProgram + 10, data) == 0;
        DiMendoClose(0);
        return done;
    };
    ASSERT_TRUE(download({}));
    const uint64_t overhead = bench.Commands();
    ASSERT_TRUE(download(RandomBytes(130)));
    const uint64_t whole = bench.Commands() - overhead;

    // From the last commands of the connection to the end of the close, whose failures alone do not count.
    const uint64_t closing = whole - GetParam().closeCommands;
    for (auto at = static_cast<uint32_t>(overhead - 12); at <= whole; ++at) {
        bench.Set("FailAt", bench.Commands() + at);
        const Bytes data = RandomBytes(130, at);
        const bool done = download(data);
        const Bytes flash = bench.Flash("QOR8-32K");
        const auto start = flash.begin() + (kProgram - 0x8000);
        EXPECT_TRUE(!done || Bytes(start + 10, start + 140) == data) << at;
        EXPECT_TRUE(!done || at > closing) << "a failure of command " << at << " passed for success";
    }
}

TEST_P(Session, AResetThatLeavesTheChipProtectedIsAFailure) {
    bench.Set("BivoChip", "QOR8-128K");
    std::filesystem::create_directories(bench.MemoryFile("QOR8-128K").parent_path());
    Bytes options(0x80);
    options[0] = 1;
    WriteBytes(bench.MemoryFile("QOR8-128K", "options.bin"), options);

    // Without a key file the protection stays, and the chip is configured only to have its options changed.
    EXPECT_EQ(Connect("QOR8-128K"), Code(mendo::Error::ReadOutProtected));
    EXPECT_NE(DiExecResetChild(), DI_OK);
    EXPECT_EQ(TakeErrorNumber(), Code(mendo::Error::ReadOutProtected));
}

// Whatever driver command fails, a session whose every call succeeded has done what it was asked.
TEST_P(Session, AFailedCommandIsNeverTakenForSuccess) {
    bench.Set("BivoChip", "QOR8-32K");
    std::filesystem::create_directories(bench.MemoryFile("QOR8-32K").parent_path());
    Bytes flash(0x8000);
    std::fill_n(flash.begin() + (kProgram - 0x8000), 8, kIncrementA);
    std::ranges::copy(Bytes{kJump, kProgram >> 8, 0}, flash.begin() + (kProgram - 0x8000) + 8);
    WriteBytes(bench.MemoryFile("QOR8-32K"), flash);

    struct Outcome {
        bool reported = true;
        bool right = false;
    };
    const auto session = [] {
        const di_value_t marker = di_make_value(0xA5);
        di_bkpt_t breakpoint{};
        di_exec_status_t status{};
        di_value_t a{}, readBack{};
        bool ok = Open() == DI_OK && DiMendoInitIO(nullptr) == DI_OK && DiMendoSetConfig("QOR8-32K") == DI_OK
            && DiMemoryWrite(di_make_addr(0x200), &marker, 1) == DI_OK
            && DiRegisterWrite(kPc, di_make_value(kProgram)) == DI_OK
            && DiBreakpointSet(&breakpoint, DI_BREAKPOINT_EXECUTION, di_make_addr(kProgram + 5), 0, 0, 0) == DI_OK
            && DiExecContinue() == DI_OK;
        for (int polls = 0; ok && polls < 20 && status.cause == DI_CAUSE_NONE; ++polls)
            ok = DiExecGetStatus(&status) == DI_OK;
        ok = ok && DiRegisterRead(kA, &a) == DI_OK && DiMemoryRead(di_make_addr(0x200), &readBack, 1) == DI_OK;
        const Outcome outcome{ok,
                              status.cause == DI_CAUSE_BREAKPOINT
                                  && status.breakpointId == static_cast<int32_t>(breakpoint.id)
                                  && di_value_number(a) == 5 && readBack.bytes[7] == 0xA5};
        DiBreakpointClearAll();
        DiMendoClose(0);
        TakeErrorNumber();
        return outcome;
    };

    const uint64_t start = bench.Commands();
    ASSERT_TRUE(session().right);
    const uint64_t whole = bench.Commands() - start;
    uint64_t noticed = 0;
    for (uint64_t at = 1; at <= whole; ++at) {
        bench.Set("FailAt", bench.Commands() + at);
        const Outcome outcome = session();
        EXPECT_TRUE(!outcome.reported || outcome.right) << "command " << at << " of " << whole;
        noticed += !outcome.reported;
    }
    EXPECT_GE(noticed, whole / 2) << "of " << whole;
}

// The key file lies beside the library, so this loads a copy of it.
TEST_P(Session, OnlyTheRightKeysLiftTheProtectionAndNoneIsLogged) {
    std::vector<std::string> files{"Mendo.so", "config"};
    files.insert(files.end(), GetParam().drivers.begin(), GetParam().drivers.end());
    const ProductCopy product(files);
    bench.Set("BivoChip", "QOR8-128K");
    ASSERT_EQ(Connect("QOR8-128K"), 0);
    DiMendoClose(0);
    Bytes options = ReadBytes(bench.MemoryFile("QOR8-128K", "options.bin"));
    options[0] = 1;
    WriteBytes(bench.MemoryFile("QOR8-128K", "options.bin"), options);

    void* library = dlopen((product / "Mendo.so").c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr);
#define COPY(name) reinterpret_cast<decltype(&(name))>(dlsym(library, #name))
    const std::vector<const char*>& openOptions = GetParam().options;
    COPY(DiMendoOpen)
    (DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, static_cast<int32_t>(openOptions.size()), openOptions.data(), nullptr);
    constexpr int kProtected = Code(mendo::Error::ReadOutProtected);
    for (const auto& [lastKey, error] :
         {std::pair{"secret", kProtected}, {"1C0DE", kProtected}, {"89", kProtected}, {"88", 0}}) {
        product.Write("tmuKeys.txt", std::string("11\n22\n33\n44\n55\n66\n0x77\r\n") + lastKey);
        ASSERT_EQ(COPY(DiMendoInitIO)(nullptr), DI_OK);
        EXPECT_EQ(COPY(DiMendoSetConfig)("QOR8-128K") == DI_OK, error == 0) << lastKey;
        const char* text = nullptr;
        COPY(DiErrorGetMessage)(&text);
        EXPECT_EQ(text ? std::atoi(std::strchr(text, '[') + 1) : 0, error) << lastKey;
    }
#undef COPY
    dlclose(library);

    const std::string log = ReadText(product / "Error.log");
    EXPECT_THAT(log, HasSubstr("Bad line in TMU unlock file (line 8)"));
    EXPECT_THAT(log, testing::Not(testing::ContainsRegex("secret|1[Cc]0[Dd][Ee]")));
}

INSTANTIATE_TEST_SUITE_P(Links, Session, testing::ValuesIn(kDebugLinks),
                         [](const testing::TestParamInfo<DebugLink>& link) { return std::string(link.param.name); });

}  // namespace
}  // namespace kelmora::test
