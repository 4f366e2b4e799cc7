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

    /// A project with the firmware in FLASH.
    void Open(const std::string& settings) {
        const std::string firmware = folder.Write("fw.hex", IntelHex(kFlash, kFirmware));
        const std::string path = folder.Write(
            "line.kmj",
            Format("[Last Settings]\nPROTOCOL=SWD\nDEVICE=%s\nHardware=Dravik (simulated)\nPort=USB\n", kChip)
                + settings + "[FLASH]\nCount=1\nFile0=" + firmware + "\n");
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
