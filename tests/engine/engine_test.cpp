#include <gmock/gmock.h>

#include <map>
#include <numeric>

#include "engine/include/tessik60.h"
#include "platform/library.h"
#include "platform/text.h"
#include "services/include/gostra60.h"
#include "tests/engine/recording_plugin.h"
#include "tests/support/message_recorder.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using testing::_;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Texts = std::vector<std::string>;

std::string Section(const std::string& name, const std::string& body) {
    return name + " {\n" + body + "\n}\n";
}

std::string Area(const std::string& name, const std::string& map, const std::string& more = "") {
    return Section(name, more + "\nMemType = FLASH\n" + Section("Map", map));
}

/// Runs the real engine over a recording plug-in. Consecutive byte steps are recorded as one line.
class EngineTest : public testing::Test, PluginObserver {
protected:
    EngineTest() {
        std::string protocols;
        for (const char* plugin : {"Recorder", "Incomplete", "Absent", "AVeryLongNameForAPlugIn"}) {
            protocols += Section(plugin, Format("Brenk = ../tests/%s.dll", plugin));
        }
        folder.Write("TOOLS.CNF",
                     Section("TOOLS", Section("PROGRAMER", Section("Tool", Section("PROTOCOLLIST", protocols)))));
        CSetWorkingDir(platform::PathToText(folder.Folder()).c_str());
        recorder.Find<SetObserverFunction>("SetObserver")(this);
    }

    void Describe(const std::string& areas, const std::string& more = "") {
        folder.Write("DBCFILE.CNF",
                     Section("ALIAS", "Nick = Chip\nLong = " + std::string(36, 'x'))
                         + Section("DEVICE", Section("Chip", Section("Tessik", Section("Tab", areas) + more))));
    }

    int Select(const std::string& areas, const std::string& more = "", int demo = 0) {
        Describe(areas, more);
        received.Clear();
        const int result = ESelectHard("Tool", "Recorder", demo) && ESelectDevice("Chip");
        calls.clear();
        return result;
    }

    static uint8_t& Image(int area, uint32_t address) {
        return *reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(EGetImagePtr(area, nullptr)) + address);
    }

    Texts TakeCalls() { return std::exchange(calls, {}); }
    Texts TakeErrors() { return std::exchange(received.errors, {}); }

    int Called(const char* call) override {
        calls.emplace_back(call);
        run.reset();
        return results.contains(call) ? results[call] : 1;
    }

    int ByteStep(const char* entry, uint32_t address, uint32_t lastAddress, uint8_t& byte) override {
        if (!run || run->second + 1 != address) {
            run.emplace(address, address);
            calls.emplace_back();
        }
        run->second = address;
        calls.back() = Format("%s %x-%x of %x", entry, run->first, address, lastAddress);
        ++byte;
        return address != failingAddress;
    }

    int RamExec(const uint8_t* buffer, uint32_t first, uint32_t last) override {
        ram.assign(buffer, buffer + (last - first) + 257);
        return Called(Format("HRamExec(%x, %x)", first, last).c_str());
    }

    ScratchFolder folder;
    MessageRecorder received;
    platform::Library recorder{"Recorder"};

    Texts calls;
    std::map<std::string, int> results;
    std::optional<uint32_t> failingAddress;
    std::optional<std::pair<uint32_t, uint32_t>> run;
    Bytes ram;
};

TEST_F(EngineTest, SelectionReplaysModesAndProtections) {
    Describe(Area("A", "[0-15]", Section("Protection", Section("P", "NbAddr = 2\nAddr1 = 0x4\nAddr2 = 5")))
             + Area("B", "[16-31]", Section("Protection", Section("P", "NbAddr = 0") + Section("Q", "NbAddr = 1"))));
    EXPECT_EQ(ESetProgMode(13, 0), 0);
    EXPECT_TRUE(ESetProgMode(6, 9) && ESetProgMode(0x102, 5) && ESetProgMode(12, 0) && ESetRomDeviceMode(3));

    EXPECT_EQ(ESelectHard("Tool", "Recorder", 0), 1);
    EXPECT_EQ(ESelectDevice("Nick"), 1);
    EXPECT_THAT(TakeCalls(),
                ElementsAre("HSetHard(Tool, Recorder)", "HSetDevice(Chip)", "HSetRomDeviceMode(3)",
                            "HSetProgMode(12, 0)", "HSetProgMode(2, 5)", "HSetProgMode(6, 0)", "HGetMemType(FLASH)",
                            "HGetMemType(FLASH)", "HSetProtect(2 from 4, 1)", "HSetProtect(0 from 0, 1)"));
    EXPECT_THAT(received.warnings, ElementsAre(HasSubstr("Addr1")));

    const std::string file = folder.Write("a.hex", ":0100040007F4\n:00000001FF");
    EXPECT_EQ(ELoadFile(file.c_str(), 0), 1);
    EXPECT_NE(Image(0, 4), 7);
    EXPECT_EQ(ESetProtection("P", 0), 1);
    EXPECT_THAT(TakeCalls(), ElementsAre("HSetProtect(2 from 4, 0)"));
    EXPECT_EQ(ELoadFile(file.c_str(), 0), 1);
    EXPECT_EQ(Image(0, 4), 7);

    int index = 0;
    EXPECT_TRUE(EGetId("B", &index) && index == 1);
    EXPECT_TRUE(!EGetId("b", &index) && index == -1);
}

TEST_F(EngineTest, SettingsArePassedOnWithThePluginsResult) {
    EXPECT_EQ(ESelectPort("USB"), 0);
    EXPECT_THAT(TakeErrors(), ElementsAre("Select a hardware programming system first"));

    ASSERT_EQ(ESelectHard("Tool", "Recorder", 0), 1);
    results = {{"HSetPort(USB)", 2},
               {"HSetCpuFreq(8 MHz)", 3},
               {"HSetPreferences(1, 0)", 4},
               {"HSetToolID(9)", 5},
               {"HCloseComm()", 6}};
    EXPECT_THAT(
        (std::vector{ESelectPort("USB"), ESelectCpuFreq("8 MHz"), ESetPreferences(1, 0), ESetToolID(9), ECloseComm()}),
        ElementsAre(2, 3, 4, 5, 6));
    EXPECT_FALSE(ESetIccSignal(1, 1) || ESetProtection("P", 1));
    EXPECT_THAT(TakeErrors(), ElementsAre("HSetIccSignal function not supported", "Select a device first"));
}

TEST_F(EngineTest, AFailedHardwareSelectionSaysWhyAndLeavesNoHardware) {
    const struct {
        std::string hardware;
        std::string protocol;
        testing::Matcher<Texts> errors;
    } cases[] = {
        {"tool", "Recorder", ElementsAre("Hardware tool not found in TOOLS.CNF file")},
        {"Tool", "Other", ElementsAre(HasSubstr("PROTOCOLLIST.Other not found"))},
        {"Tool", "Absent", ElementsAre(_, "Cannot load ../tests/Absent.dll")},
        {"Tool", "Incomplete", ElementsAre("TESSIK : Bad ../tests/Incomplete.dll : cannot find \"HInitDevice\".")},
        {"Tool", "AVeryLongNameForAPlugIn", ElementsAre(HasSubstr("the limit is 31"))},
        {"Tool", std::string(300, 'p'), ElementsAre(HasSubstr("the limit is 255"))},
    };
    for (const auto& [hardware, protocol, errors] : cases) {
        ASSERT_TRUE(Select(Area("A", "[0-15]")));
        EXPECT_EQ(ESelectHard(hardware.c_str(), protocol.c_str(), 0), 0);
        EXPECT_THAT(TakeErrors(), errors);
        EXPECT_FALSE(ESelectPort("USB") || ECloseComm() || EProgAll(0));
        EXPECT_THAT(calls, IsEmpty());
    }
}

TEST_F(EngineTest, AFailedDeviceSelectionSaysWhyAndLeavesNoUsableAreaNorProtection) {
    const std::string good = Area("A", "[0-15]", Section("Protection", Section("P", "NbAddr = 1\nAddr1 = 4")));
    const struct {
        std::string device;
        std::string areas;
        testing::Matcher<Texts> errors;
    } cases[] = {
        {"chip", good, ElementsAre("Device chip not found in DBCFILE.CNF file")},
        {"Long", good, ElementsAre(HasSubstr("the limit is 35"))},
        {std::string(36, 'x'), good, ElementsAre(HasSubstr("the limit is 35"))},
        {"Chip", "",
         ElementsAre("DBCFILE.CNF file, device Chip: the section DEVICE.Chip.Tessik.Tab is missing or holds "
                     "no area")},
        {"Chip", good + Section("B", "MemType = FLASH"),
         ElementsAre("DBCFILE.CNF file, device Chip, area B: the section Map is missing")},
        {"Chip", good + Section("B", Section("Map", "[0-15]")),
         ElementsAre("DBCFILE.CNF file, device Chip, area B: the key MemType is missing")},
        {"Chip", good + Area("B", "[0-15]", "MemType = PAPER"), IsEmpty()},
        {"Chip", good + Area("B", "nothing"), IsEmpty()},
        {"Chip", good + Area("", "[0-15]"), ElementsAre("a section name cannot be empty")},
        {"Chip", Area("A", "[0x100-0x3FF]\n[0x200-0x2FF]"), ElementsAre("mapping must be declared in ascending order")},
        {"Chip", Area("A", "[0x100-0x1FF]\n[0x000-0x2FF]"), ElementsAre("mapping must be declared in ascending order")},
        {"Chip", Area("A", "[0-15]:" + std::string(22'000, 'x')), ElementsAre(HasSubstr("the limit is 21999"))},
        {"Chip", Area("A", "[0-15]", Section("Protection", Section("P", "NbAddr = " + std::string(24, '0')))),
         ElementsAre(HasSubstr("the limit is 23"))},
    };
    results["HGetMemType(PAPER)"] = 0;
    for (const auto& [device, areas, errors] : cases) {
        SCOPED_TRACE(device + areas.substr(0, 200));
        ASSERT_TRUE(Select(good));
        Describe(areas);
        EXPECT_EQ(ESelectDevice(device.c_str()), 0);
        EXPECT_THAT(TakeErrors(), errors);
        EXPECT_FALSE(EGetId("A", nullptr) || EProgAll(0));
        EXPECT_THAT(TakeErrors(), ElementsAre("There is no area 0: no device is selected"));
        calls.clear();
        ESetProtection("P", 0);
        EXPECT_THAT(calls, IsEmpty()) << "the last device's protection";
    }
}

TEST_F(EngineTest, MapsAndProtectionsAreCutAtTheirLimits) {
    std::string map = "[0x100-0xFF]\n[010-020]:octal\n";
    for (int line = 1; line < 600; ++line) map += Format("[%d-%d]\n", 100 * line, 100 * line);
    std::string addresses = "NbAddr = 150\n";
    for (int i = 1; i <= 100; ++i) addresses += Format("Addr%d = %d\n", i, i);
    std::string protections;
    for (int i = 1; i <= 21; ++i) protections += Section(Format("P%d", i), addresses);

    ASSERT_TRUE(
        Select(Area("A", map, Section("Protection", protections)) + Area("Huge", "[0-1]\n[0xFFFFFFFE-0xFFFFFFFF]")));
    EXPECT_THAT(received.warnings,
                ElementsAre("line [0x100-0xFF] for tab A cannot be interpreted and has been ignored",
                            "DBCFILE.CNF file, device Chip, area Huge: the map from 0x0 to 0xFFFFFFFF is too large for "
                            "an image",
                            HasSubstr("P21")));
    EXPECT_TRUE(ESetProtection("P20", 0) && ESetProtection("P21", 0));
    EXPECT_THAT(TakeCalls(), ElementsAre("HSetProtect(100 from 1, 0)"));

    int size = -1;
    EXPECT_TRUE(!EGetImagePtr(2, &size) && size == -1);
    EXPECT_THAT(TakeErrors(), ElementsAre("Device Chip has no area 2"));
    EXPECT_TRUE(EGetImagePtr(0, &size) && size == 51'100 - 8 + 1);
    EXPECT_TRUE(!EGetImagePtr(1, &size) && size == 0);
    EXPECT_FALSE(EProgAll(1) || ELoadFile("a.hex", 1) || ESaveFile("a.hex", 1) || ECheckSum(1, &size, &size));
}

/// A faulty protection is dropped with its warning, and the one after it still guards its bytes.
TEST_F(EngineTest, AFaultyProtectionIsDroppedAloneWithItsWarning) {
    const auto noAddress = [](const char* text) {
        return Format("DBCFILE.CNF file: the key DEVICE.Chip.Tessik.Tab.A.Protection.P.Addr2 is no address (%s); "
                      "protection P is not used",
                      text);
    };
    const auto notFound = [](const char* key) {
        return Format("DBCFILE.CNF: key %s not found in section DEVICE.Chip.Tessik.Tab.A.Protection.P", key);
    };
    const struct {
        std::string protection;
        std::string warning;
    } cases[] = {
        {"NbAddr = 2\nAddr1 = 8\nAddr2 = zzz", noAddress("zzz")},
        {"NbAddr = 2\nAddr1 = 8\nAddr2 = 0x0800zz", noAddress("0x0800zz")},
        {"NbAddr = 2\nAddr1 = 8\nAddr2 = -1", noAddress("-1")},
        {"NbAddr = 2\nAddr1 = 8\nAddr2 = 0x100000000", noAddress("0x100000000")},
        {"NbAddr = 2\nAddr1 = 8\nAddr2 = 4294967296", noAddress("4294967296")},
        {"NbAddr = 2\nAddr1 = 8\nAddr2 =", noAddress("")},
        {"NbAddr = 3\nAddr1 = 8\nAddr2 = 9", notFound("Addr3")},
        {"NbAddr = 2\nAddr1 = 8\nAddr3 = 9", notFound("Addr2")},
        {"Addr1 = 8", notFound("NbAddr")},
        {"NbAddr = two\nAddr1 = 8\nAddr2 = 9",
         "DBCFILE.CNF file: the key DEVICE.Chip.Tessik.Tab.A.Protection.P.NbAddr is no count (two); protection P is "
         "not "
         "used"},
    };
    for (const auto& [protection, warning] : cases) {
        SCOPED_TRACE(protection);
        const std::string protections = Section("P", protection) + Section("Q", "NbAddr = 1\nAddr1 = 0x0A");
        ASSERT_TRUE(Select(Area("A", "[0-15]", Section("Protection", protections))
                           + Area("B", "[16-31]", Section("Protection", Section("R", "NbAddr = 1\nAddr1 = 20")))));
        EXPECT_THAT(received.warnings, ElementsAre(warning));
        EXPECT_TRUE(ESetProtection("P", 0) && ESetProtection("Q", 0) && ESetProtection("R", 0));
        EXPECT_THAT(TakeCalls(), ElementsAre("HSetProtect(1 from a, 0)", "HSetProtect(1 from 14, 0)"));
    }
}

TEST_F(EngineTest, AWalkVisitsEachMappedAddressOfTheRequest) {
    const char* const twoRanges = "[0x8000-0x8FFF]\n[0xA000-0xAFFF]";
    const struct {
        const char* map;
        uint32_t first;
        uint32_t last;
        Texts steps;
    } cases[] = {
        {twoRanges, 0, 0xFFFFFFFF, {"HProgByte 8000-8fff of afff", "HProgByte a000-afff of afff"}},
        {twoRanges, 0x8F00, 0xA0FF, {"HProgByte 8f00-8fff of a0ff", "HProgByte a000-a0ff of a0ff"}},
        {twoRanges, 0x8800, 0x9800, {"HProgByte 8800-8fff of 9800"}},
        {twoRanges, 0x9800, 0x9FFF, {}},
        {"[0xFFFFFF00-0xFFFFFFFF]", 0, 0xFFFFFFFF, {"HProgByte ffffff00-ffffffff of ffffffff"}},
        {"[0-0x1FF]\n[0x100-0x2FF]", 0x180, 0x2FF, {"HProgByte 180-2ff of 2ff"}},
    };
    std::vector<int> everyPercent(100);
    std::iota(everyPercent.begin(), everyPercent.end(), 1);

    for (auto [map, first, last, steps] : cases) {
        ASSERT_TRUE(Select(Area("A", map)));
        EXPECT_EQ(EProgArea(0, first, last), 1);
        EXPECT_EQ(received.progress, steps.empty() ? std::vector<int>() : everyPercent);
        steps.insert(steps.begin(), {"HApplyPower()", "HBeforeProg(8)"});
        steps.insert(steps.end(), {"HAfterProg(8)", "HRemovePower()"});
        EXPECT_EQ(calls, steps);
    }
}

TEST_F(EngineTest, EachOperationUsesItsOwnEntriesAndWritesTheByteBack) {
    const struct {
        int (*all)(int);
        int (*range)(int, uint32_t, uint32_t);
        std::string name;
        std::string step;
    } operations[] = {
        {EProgAll, EProgArea, "Prog", "HProgByte"},     {EAllRead, EReadArea, "Read", "HReadByte"},
        {EBlankAll, EBlankArea, "Blank", "HBlankByte"}, {EVerifyAll, EVerifyArea, "Verify", "HVerifyByte"},
        {EEraseAll, EEraseArea, "Erase", "HEraseArea"},
    };
    for (const auto& [all, range, name, step] : operations) {
        ASSERT_TRUE(Select(Area("A", "[1-3]")));
        Image(0, 1) = Image(0, 2) = 0x58;
        EXPECT_EQ(all(0), 1);
        EXPECT_THAT(TakeCalls(),
                    ElementsAre(_, "HBefore" + name + "(8)", step + " 1-3 of 3", "HAfter" + name + "(8)", _));
        EXPECT_THAT(received.progress, ElementsAre(33, 66, 100));
        EXPECT_EQ(range(0, 2, 2), 1);
        EXPECT_THAT(calls, testing::Contains(step + " 2-2 of 2"));
        EXPECT_TRUE(Image(0, 1) == 0x59 && Image(0, 2) == 0x5A);
    }
}

TEST_F(EngineTest, AFailingStepEndsTheWalkButNotItsAfterStep) {
    ASSERT_TRUE(Select(Area("A", "[0x10-0x1F]\n[0x20-0x2F]\n[0x30-0x3F]")));
    EXPECT_FALSE(EProgArea(0, 0x11, 0x10) || EProgAll(1) || EEraseAll(-1) || EProgArea(0, 0xB0, 0xBF));
    EXPECT_THAT(TakeErrors(),
                ElementsAre("Device Chip has no area 1", "Device Chip has no area -1",
                            "start address 0xb0 does not fit in any section, no action performed"));
    EXPECT_THAT(calls, IsEmpty());

    results = {{"HBeforeProg(8)", 2}, {"HAfterVerify(8)", 0}};
    EXPECT_EQ(EProgAll(0), 0);
    EXPECT_THAT(TakeCalls(), ElementsAre("HApplyPower()", "HBeforeProg(8)", "HAfterProg(8)", "HRemovePower()"));
    EXPECT_EQ(EVerifyAll(0), 0);
    calls.clear();

    failingAddress = 0x22;
    EXPECT_EQ(EEraseAll(0), 0);
    EXPECT_THAT(calls,
                ElementsAre(_, _, "HEraseArea 10-1f of 1f", _, _,  //
                            "HApplyPower()", _, "HEraseArea 20-22 of 2f", "HAfterErase(8)", "HRemovePower()"));
}

TEST_F(EngineTest, DemoModeWarnsOncePerWalkAndTouchesNothing) {
    ASSERT_TRUE(Select(Area("A", "[0-99]\n[100-199]\n[200-299]"), Section("RamExec", Section("Map", "[0-15]")), 1));
    ASSERT_TRUE(ESelectHard("Tool", "Absent", 1) && ESelectPort("USB") && ESelectDevice("Chip"));
    Image(0, 5) = 0x42;
    EXPECT_TRUE(EProgAll(0) && EAllRead(0) && EVerifyAll(0) && EBlankAll(0) && EEraseAll(0));
    EXPECT_EQ(received.warnings, Texts(4 + 3, " Warning ! Demo mode activated, no action performed on device !"));
    EXPECT_EQ(Image(0, 5), 0x42);

    EXPECT_TRUE(ESetIccSignal(0, 0) && ESetPreferences(0, 0) && ESetProtection("P", 0) && ECloseComm());
    EXPECT_FALSE(ESetToolID(1)
                 || ELoadFileExec(folder.Write("a.hex", ":0100000001FE\n:00000001FF").c_str(), "DEVICE.Chip.Tessik"));
    EXPECT_THAT(received.errors, IsEmpty());
    EXPECT_THAT(calls, IsEmpty());
}

TEST_F(EngineTest, FilesAreLoadedIntoTheMapOnlyAndSavedInTheAreasFormat) {
    ASSERT_TRUE(Select(Area("A", "[0x00-0x0F]\n[0x10-0x1F]\n[0x30-0x3F]") + Area("Screen", "[0-15]", "MemType = OSD")));
    std::fill_n(&Image(0, 0), 0x40, 0xFF);
    int fileSum = 0;
    int imageSum = 0;
    EXPECT_TRUE(ECheckSum(0, &fileSum, &imageSum) && fileSum == -1 && imageSum == 48 * 0xFF);

    // Across two adjoining ranges; into the gap; out of the gap; past the end.
    const std::string file =
        folder.Write("a.hex", ":02000F000102EC\n:02001F000102DC\n:02002F000102CC\n:02003F000102BC\n:00000001FF");
    EXPECT_EQ(ELoadFile(file.c_str(), 0), 1);
    EXPECT_THAT(received.warnings, ElementsAre(HasSubstr("3 records")));
    EXPECT_TRUE(ECheckSum(0, &fileSum, &imageSum) && fileSum == 3 && imageSum == 46 * 0xFF + 3);

    const std::tuple<int, const char*, const char*> saves[] = {
        {0, "b.osd", ":"}, {1, "c.OSD", "OSD"}, {1, "d", "OSD"}, {1, "e.hex", ":"}};
    for (const auto& [area, name, start] : saves) {
        const std::string path = platform::PathToText(folder / name);
        EXPECT_TRUE(ESaveFile(path.c_str(), area) && ELoadFile(path.c_str(), area));
        EXPECT_TRUE(ReadText(path).starts_with(start)) << name;
    }
    EXPECT_FALSE(ELoadFile(file.c_str(), 2) || ESaveFile(file.c_str(), 2));
    EXPECT_EQ(received.errors, Texts(2, "The Specified memory space is not available"));
}

TEST_F(EngineTest, RamExecutionLaysTheFileOutInItsBuffer) {
    const auto execute = [this](const std::string& map, uint32_t address) {
        EXPECT_TRUE(Select(Area("A", "[0-15]"), Section("RamExec", Section("Map", map))));
        const auto sum =
            static_cast<uint8_t>(~(6 + (address >> 24) + (address >> 16) + (address >> 8) + address + 0x5A));
        const std::string file = folder.Write("ram.s19", Format("S306%08X5A%02X\nS70500000000FA", address, sum));
        return ELoadFileExec(file.c_str(), "DEVICE.Chip.Tessik");
    };

    const std::pair<uint32_t, size_t> layouts[] = {{0x20000000, 0}, {0x100, 0x100}, {0x101, 0}, {0x90000000, 0}};
    for (const auto& [first, offset] : layouts) {
        EXPECT_EQ(execute(Format("[0x%x-0x%x]", first, first + 0xFF), first + 0xFF), 1);
        EXPECT_THAT(calls, ElementsAre(Format("HRamExec(%x, %x)", first, first + 0xFF)));
        Bytes expected(0x200);
        expected[offset + 0xFF] = 0x5A;
        EXPECT_EQ(ram, expected);
    }
    EXPECT_THAT(received.messages,
                ElementsAre("\nExecute a file in RAM: Begin", HasSubstr("Reading file"), "Execute a file in RAM: End"));

    EXPECT_EQ(execute("[0x20000000-0x20004FFF]", 0x08000000), 0);
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_TRUE(Nocheck(0x20000000, 0x20004FFF) && !Nocheck(0x20000000, 0x20005000));

    for (const char* map : {"", "[0-15", "[15-0]", "[0x80000000-0x10]", "[0x10-0x80000000]"}) {
        EXPECT_EQ(execute(map, 5), 0);
        EXPECT_THAT(received.errors, ElementsAre("The memory map is not correctly defined")) << map;
    }
}

}  // namespace
}  // namespace kelmora::test
