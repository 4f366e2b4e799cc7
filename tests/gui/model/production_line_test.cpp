#include <filesystem>

#include "gui/model/document.h"
#include "gui/model/option_byte.h"
#include "tests/gui/model/bench_document.h"

namespace kelmora::gui {
namespace {

using testing::HasSubstr;
using namespace test;

constexpr uint32_t kFlash = 0x08000000;
constexpr char kChip[] = "QOR32-410";

/// A production line at a factory-new chip.
class ProductionLineTest : public testing::Test, protected BenchDocument {
protected:
    ProductionLineTest() : BenchDocument(kChip, kelmora::test::ProductDir()) {}

    /// A project with the firmware in FLASH, and the sections of `areas`.
    void Open(const std::string& settings, const std::string& areas = "") {
        const std::string firmware = folder.Write("fw.hex", IntelHex(kFlash, kFirmware));
        const std::string path = folder.Write(
            "line.kmj",
            Format("[Last Settings]\nPROTOCOL=SWD\nDEVICE=%s\nHardware=Dravik (simulated)\nPort=USB\n", kChip)
                + settings + "[FLASH]\nCount=1\nFile0=" + firmware + "\n" + areas);
        ASSERT_TRUE(document.OpenProject(path)) << Complaints();
    }

    int Key(const std::string& area) const {
        for (const int key : document.GetAreas().Keys()) {
            if (document.GetAreas().FindContext(key)->GetName() == area) return key;
        }
        throw std::runtime_error("no area " + area);
    }

    /// What the frame's command for all tabs does in a project: program each area that has a file.
    void ProgramAllTabs() {
        for (const int key : document.GetAreas().Keys()) {
            if (document.GetAreas().FindFiles(key)->GetCount() == 0) continue;
            if (!document.GetAreas().FindContext(key)->Program(kWholeAreaStart, kWholeAreaEnd)) frame.aborted = true;
        }
    }

    void Cycle() {
        frame.aborted = false;
        document.RunProductionCycle([this] { ProgramAllTabs(); });
    }

    void NewChip() {
        ECloseComm();
        std::filesystem::remove_all(bench.MemoryFile(kChip).parent_path());
    }

    Bytes Flash(uint32_t offset, size_t count) {
        ECloseComm();
        const Bytes flash = bench.Flash(kChip);
        return {flash.begin() + offset, flash.begin() + static_cast<std::ptrdiff_t>(offset + count)};
    }

    uint32_t Next() { return document.ProjectSettings().GetInt(CPrjSettings::kLowBase); }

    std::string Complaints() { return received.TakeComplaints(); }

    const Bytes kFirmware{0x00, 0x50, 0x00, 0x20, 0x09, 0x01, 0x00, 0x08};
    ScratchFolder folder;
};

TEST_F(ProductionLineTest, EachNewChipGetsTheNextNumberAndAFailedCycleKeepsItsNumber) {
    ASSERT_TRUE(document.IsConnected()) << Complaints();
    Open("Enable Serial=1\nStart addr=134217984\nLength=4\nLow Base=1000\nStep=1\nLittle Endian=1\n");
    for (uint8_t i = 0; i < 3; ++i) {
        NewChip();
        Cycle();
        EXPECT_EQ(Flash(0, kFirmware.size()), kFirmware) << Complaints();
        EXPECT_EQ(Flash(0x100, 4), (Bytes{static_cast<uint8_t>(0xE8 + i), 0x03, 0, 0}));
    }
    EXPECT_EQ(Next(), 1003u);

    bench.Set("Chip", "none");
    NewChip();
    Cycle();
    EXPECT_TRUE(frame.aborted);
    EXPECT_EQ(Next(), 1003u);

    bench.Set("Chip", kChip);
    document.ProjectSettings().SetInt(CPrjSettings::kLittleEndian, 0);
    NewChip();
    Cycle();
    EXPECT_EQ(Flash(0x100, 4), (Bytes{0, 0, 0x03, 0xEB})) << Complaints();
    EXPECT_EQ(Next(), 1004u);

    ASSERT_TRUE(document.DoFileSave());
    document.OnProjectClose();
    ASSERT_TRUE(document.OpenProject(platform::PathToText(folder / "line.kmj")));
    EXPECT_EQ(Next(), 1004u);

    // After a restart, a read brings the chip's bytes back.
    ECloseComm();
    document.OnProjectClose();
    document.OnNewDocument();
    const int flash = Key("FLASH");
    ASSERT_TRUE(document.ReadAreaByKey(flash, kWholeAreaStart, kWholeAreaEnd)) << Complaints();
    EXPECT_EQ(ImageBytes(*document.GetAreas().FindContext(flash), kFlash + 0x100, kFlash + 0x103),
              (Bytes{0, 0, 0x03, 0xEB}));
}

/// An Intel HEX file of single bytes in the 64 KB above `upper`, as the file of an option area holds them.
std::string OneByteRecords(uint16_t upper, const std::vector<std::pair<uint16_t, uint8_t>>& bytes) {
    const auto record = [](uint8_t type, uint16_t offset, std::vector<uint8_t> data) {
        std::vector<uint8_t> all{static_cast<uint8_t>(data.size()), static_cast<uint8_t>(offset >> 8),
                                 static_cast<uint8_t>(offset), type};
        all.insert(all.end(), data.begin(), data.end());
        uint8_t sum = 0;
        std::string line = ":";
        for (const uint8_t byte : all) {
            line += Format("%02X", byte);
            sum = static_cast<uint8_t>(sum + byte);
        }
        return line + Format("%02X\n", static_cast<uint8_t>(-sum));
    };
    std::string text = record(4, 0, {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)});
    for (const auto& [offset, value] : bytes) text += record(0, offset, {value});
    return text + record(1, 0, {});
}

/// With a file in the OPTIONS tab too, the serial number goes where the user asked it, and never into the option
/// bytes.
TEST_F(ProductionLineTest, TheSerialNumberNeverLandsInTheOptionBytes) {
    constexpr uint32_t kUserData = 0x1FFFF804;
    constexpr size_t kUserDataInChip = 4;  // Each option byte is kept with its complement.
    const std::string options = "[OPTIONS]\nCount=1\nFile0="
        + folder.Write("options.hex", OneByteRecords(0x1FFF, {{0xF804, 0x12}, {0xF806, 0x34}})) + "\n";
    const auto optionBytes = [this] {
        ECloseComm();
        return ReadBytes(bench.MemoryFile(kChip, "options.bin"));
    };

    // Asked in FLASH: the number is there, and the option bytes are the file's.
    Open(Format("Enable Serial=1\nStart addr=%u\nLength=4\nLow Base=0x56789ABC\nStep=1\nLittle Endian=1\n",
                kFlash + 0x100),
         options);
    NewChip();
    Cycle();
    EXPECT_FALSE(frame.aborted) << Complaints();
    EXPECT_EQ(Flash(0x100, 4), (Bytes{0xBC, 0x9A, 0x78, 0x56}));
    const Bytes written = optionBytes();
    ASSERT_GT(written.size(), kUserDataInChip + 2);
    EXPECT_EQ(written[kUserDataInChip], 0x12);
    EXPECT_EQ(written[kUserDataInChip + 2], 0x34);

    // Asked in the option bytes: the cycle stops before it programs the chip, which keeps its option bytes.
    document.OnProjectClose();
    Open(Format("Enable Serial=1\nStart addr=%u\nLength=1\nLow Base=0x56\nStep=1\n", kUserData), options);
    Cycle();
    EXPECT_THAT(received.errors,
                testing::Contains("< The serial number cannot be written: no area holds [1FFFF804-1FFFF804]."));
    EXPECT_EQ(Next(), 0x56u);
    EXPECT_EQ(optionBytes(), written);
}

TEST_F(ProductionLineTest, TheCycleUnlocksAReadProtectedChip) {
    Open("Unlock protection before a programming cycle=1\n");
    auto& options = dynamic_cast<COptionContext&>(*document.GetAreas().FindContext(Key("OPTIONS")));
    COptionByte* readout = nullptr;
    for (const CNameByte& entry : options.GetNameBytes()) {
        if (entry.name == "READOUT") readout = entry.byte.get();
    }
    ASSERT_NE(readout, nullptr);
    ASSERT_TRUE(readout->SetFieldValue("READOUT", "Level 1: read protection"));
    ASSERT_TRUE(options.Program(kWholeAreaStart, kWholeAreaEnd)) << Complaints();
    ECloseComm();
    received.Clear();
    EXPECT_FALSE(document.ReadAreaByKey(Key("FLASH"), kWholeAreaStart, kWholeAreaEnd));
    EXPECT_THAT(Complaints(), HasSubstr("The device is protected"));

    Cycle();
    EXPECT_FALSE(frame.aborted) << Complaints();
    EXPECT_EQ(Flash(0, kFirmware.size()), kFirmware);
    EXPECT_EQ(readout->GetFieldValueName("READOUT"), "Level 1: read protection") << "the image is put back";
    EXPECT_FALSE(options.IsModified());
    EXPECT_TRUE(document.ReadAreaByKey(Key("FLASH"), kWholeAreaStart, kWholeAreaEnd)) << Complaints();
}

/// Every device of the shipped data, in demo mode.
TEST(ShippedDataTest, EveryDeviceOpensWithAllItsTabsAndNoWarning) {
    CSetWorkingDir(platform::PathToText(kelmora::test::ProductDir()).c_str());
    MessageRecorder received;
    CUmbrinDoc document;
    FakeFrame frame{document};
    FakeUser user;
    document.SetFrame(&frame);
    document.SetUser(&user);
    StringList tools;
    ASSERT_TRUE(ListTools(tools));
    int devices = 0;
    for (const std::string& tool : tools) {
        StringList protocols;
        ListProtocols(tool, protocols);
        for (const std::string& protocol : protocols) {
            StringList names;
            ListDevices(tool, protocol, names);
            for (const std::string& device : names) {
                user.choices.push_back({tool, "USB", protocol, device, "8", true, {}});
                StringList ports;
                ListPorts(tool, ports);
                if (!ports.empty()) user.choices.back().port = ports.front();
                received.Clear();
                document.SetDemo(true);
                document.Configure(user.choices.back());
                user.choices.clear();
                StringList areas;
                ListSection(DeviceSection(device, "Tab"), areas);
                EXPECT_EQ(frame.tabs.size(), areas.size()) << device;
                EXPECT_TRUE(received.errors.empty() && received.warnings.empty())
                    << device << ": " << (received.errors.empty() ? "" : received.errors.front())
                    << (received.warnings.empty() ? "" : received.warnings.front());
                ++devices;
            }
        }
    }
    EXPECT_GT(devices, 10);
}

}  // namespace
}  // namespace kelmora::gui
