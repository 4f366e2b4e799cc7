#include "gui/model/document.h"

#include <filesystem>

#include "gui/model/option_byte.h"
#include "services/messages.h"
#include "tests/gui/model/model_fixture.h"
#include "tests/support/full_disk.h"

namespace kelmora::gui {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using namespace test;
using Answer = DocumentUser::Answer;

const std::string kAreas = Area("FLASH", "CSectorFlashVw", "[0x0-0xFF]:S0\n[0x100-0x1FF]:S1",
                                Section("Protection", Section("RP", "NbAddr = 1\nAddr1 = 0x10")))
    + Area("DATA", "CDumpView", "[0x1000-0x10FF]:D")
    + Section("OPTIONS",
              "ClassType = COptionView\nMemType = FLASH\nBlankValue = 0xFF\n" + Section("Map", "[0x2000-0x2000]:RDP")
                  + Section("RDP", "BlankValue = 0xA5\n" + Section("RDP[7:0]", "0xA5 = Off\n0xBB = On")));

/// The document of a window that does not exist, on a device of three areas behind the recording plug-in.
class DocumentTest : public testing::Test {
protected:
    explicit DocumentTest(const std::string& areas = kAreas, const std::string& otherAreas = "")
        : configuration(areas, otherAreas) {
        document.SetFrame(&frame);
        document.SetUser(&user);
        hardware.calls.clear();
        hardware.programmed.clear();
        hardware.failAt.reset();
        hardware.onCall = nullptr;
    }

    /// The first document, with the configuration dialog's answer.
    void Start(bool demo = true) {
        user.choices.push_back(Choose("Chip", demo));
        document.OnNewDocument();
        ASSERT_TRUE(document.IsConnected()) << Complaints();
    }

    int Key(const std::string& area) const {
        for (const int key : document.GetAreas().Keys()) {
            if (document.GetAreas().FindContext(key)->GetName() == area) return key;
        }
        ADD_FAILURE() << "no area " << area;
        return -1;
    }
    CAreaContext& Context(const std::string& area) const { return *document.GetAreas().FindContext(Key(area)); }
    CAreaFileList& Files(const std::string& area) const { return *document.GetAreas().FindFiles(Key(area)); }

    std::string Hex(const std::string& name, uint32_t address, const Bytes& bytes) const {
        return configuration.Write(name, IntelHex(address, bytes));
    }

    /// A project for the device, as someone might write it by hand.
    std::string Project(const std::string& name, const std::string& more = "",
                        const std::string& settings = "PROTOCOL=Wire\nDEVICE=Chip\nHardware=Tool\nPort=USB\n") const {
        return configuration.Write(name, "[Last Settings]\n" + settings + more);
    }

    std::string Complaints() { return received.TakeComplaints(); }

    static std::string Registry(const std::string& key) { return profile::ReadText("Last Settings", key, "(none)"); }

    Configuration configuration;
    RecordingHardware& hardware = RecordingHardware::Instance();
    MessageRecorder received;
    CUmbrinDoc document;
    FakeFrame frame{document};
    FakeUser user;
};

TEST_F(DocumentTest, AFreshStartAsksForAConfigurationAndTheNextStartRemembersIt) {
    Start(false);
    EXPECT_EQ(user.dialogs, 1);
    EXPECT_THAT(user.told, testing::IsEmpty());
    EXPECT_THAT(frame.tabs, testing::SizeIs(3));
    EXPECT_TRUE(hardware.WasCalled("HSetHard(Tool, Wire)"));
    EXPECT_THAT(received.messages,
                Contains("Hardware configuration set to <Tool on USB with Chip plugged in and Wire protocol>."));
    EXPECT_THAT(received.messages, Contains("Verify after programming is ON."));

    document.OnNewDocument();
    EXPECT_EQ(user.dialogs, 1);
    EXPECT_EQ(Registry("DEVICE"), "Chip");
    EXPECT_EQ(Registry("RP"), "1");
    EXPECT_EQ(Registry("Verify after programming"), "1");
}

TEST_F(DocumentTest, AnIncompleteOrInvalidStoredConfigurationShowsTheDialog) {
    for (const auto& [key, value] :
         {std::pair{"Hardware", "Tool"}, {"DEVICE", "Chip"}, {"PROTOCOL", "Wire"}, {"Port", ""}}) {
        profile::WriteText("Last Settings", key, value);
    }
    user.choices.push_back(Choose("Nope"));
    user.choices.push_back(Choose("Chip"));
    document.OnNewDocument();
    EXPECT_EQ(user.dialogs, 2);
    EXPECT_THAT(user.told, ElementsAre("Please choose a valid configuration."));
    EXPECT_TRUE(document.IsConnected());
    EXPECT_EQ(user.presets.front().device, "Chip") << "the dialog starts from what was stored";
}

TEST_F(DocumentTest, ACancelledDialogLeavesTheHardwareUnconnected) {
    EXPECT_TRUE(document.OnNewDocument());
    EXPECT_EQ(user.dialogs, 1);
    EXPECT_FALSE(document.IsConnected());
    EXPECT_THAT(frame.tabs, testing::IsEmpty());
}

TEST_F(DocumentTest, AHandWrittenProjectOpensSavesAndReopens) {
    Start();
    const std::string file = Hex("a.hex", 0x100, {1, 2, 3});
    const std::string path = configuration.Write(
        "p.kmj",
        "; notes\r\n[LAST SETTINGS]\r\nprotocol = Wire \r\ndevice=Chip\r\nHARDWARE=Tool\r\nport=USB\r\nRP=2\r\n"
        "Verify after programming=0\r\nEnable Serial=1\r\nStep=0x10\r\n\r\n[flash]\r\ncount=1\r\nfile0="
            + file + "\r\n\r\n[Elsewhere]\r\nkeep=me\r\n");
    ASSERT_TRUE(document.OpenProject(path)) << Complaints();
    EXPECT_FALSE(document.IsDemo());
    EXPECT_EQ(document.GetChoice().cpuFrequency, "8");
    EXPECT_THAT(document.GetChoice().protections, ElementsAre(ProtectionState{"RP", 1}));
    EXPECT_FALSE(document.Defaults().GetFlag(CDefaultSettings::kVerifyAfterProgramming));
    EXPECT_EQ(document.ProjectSettings().GetInt(CPrjSettings::kStep), 16u);
    EXPECT_EQ(ImageBytes(Context("FLASH"), 0x100, 0x102), (Bytes{1, 2, 3}));
    EXPECT_EQ(Files("FLASH").TagOf(file), "0x6");
    EXPECT_TRUE(Context("FLASH").IsProtected(0x10));
    EXPECT_FALSE(document.IsModified());

    frame.FindTab("FLASH")->sectors.SetFlag(0, false);
    EXPECT_TRUE(document.IsModified());
    ASSERT_TRUE(document.DoFileSave()) << Complaints();
    EXPECT_FALSE(document.IsModified());
    const std::string saved = ReadText(configuration / "p.kmj");
    EXPECT_THAT(saved, HasSubstr("[Elsewhere]\r\nkeep=me\r\n"));
    EXPECT_THAT(
        saved,
        HasSubstr(
            "[Last Settings]\r\nPROTOCOL=Wire\r\nDEVICE=Chip\r\nHardware=Tool\r\nPort=USB\r\nCpuFreq=8\r\nRP=1\r\n"));
    EXPECT_THAT(saved, HasSubstr("Step=16\r\n"));
    EXPECT_THAT(saved, HasSubstr("[FLASH]\r\nCount=1\r\nFile0=" + file + "\r\nS0=0\r\nS1=1\r\n"));

    document.OnProjectClose();
    EXPECT_FALSE(document.IsProjectOpen());
    EXPECT_EQ(document.ProjectSettings().GetInt(CPrjSettings::kStep), 16u) << "closing keeps the numbering";
    ASSERT_TRUE(document.OpenProject(path));
    EXPECT_FALSE(frame.FindTab("FLASH")->sectors.GetFlag(0));
    EXPECT_EQ(ImageBytes(Context("FLASH"), 0x100, 0x102), (Bytes{1, 2, 3}));
    EXPECT_EQ(Registry("Verify after programming"), "1") << "a project's preferences stay in the project";
}

TEST_F(DocumentTest, ADamagedProjectIsRefusedBeforeAnythingIsLost) {
    Start();
    const std::string good = Project("good.kmj", "[FLASH]\nCount=1\nFile0=" + Hex("a.hex", 0x100, {7}) + "\n");
    ASSERT_TRUE(document.OpenProject(good));
    Context("DATA").SetByte(0x1000, 0x42);
    const std::vector<int> keys = document.GetAreas().Keys();

    const std::string bad = Project("bad.kmj", "", "PROTOCOL=Wire\nDEVICE=Other\nHardware=Tool\nPort=\n");
    received.Clear();
    EXPECT_FALSE(document.OpenProject(bad));
    EXPECT_THAT(received.errors, ElementsAre(HasSubstr(" Read failed in " + bad + " for [Last Settings] Port\n")));
    EXPECT_EQ(document.GetPathName(), good);
    EXPECT_EQ(document.GetDevice(), "Chip");
    EXPECT_EQ(document.GetAreas().Keys(), keys);
    EXPECT_EQ(Context("DATA").GetByte(0x1000), 0x42);
    EXPECT_EQ(Context("FLASH").GetByte(0x100), 7);

    received.Clear();
    EXPECT_FALSE(document.OpenProject(configuration.Write("binary.kmj", std::string("\0\x01\x02", 3))));
    EXPECT_THAT(received.errors, ElementsAre(HasSubstr("Read failed")));
    EXPECT_EQ(document.GetPathName(), good);
}

TEST_F(DocumentTest, AProjectThatCannotConnectLeavesNothingInTheProfile) {
    Start();
    document.OnNewDocument();
    const std::string path =
        Project("p.kmj", "Verify after programming=0\nRP=0\n", "PROTOCOL=Wire\nDEVICE=Nope\nHardware=Tool\nPort=USB\n");
    EXPECT_FALSE(document.OpenProject(path));
    EXPECT_FALSE(document.IsProjectOpen());
    document.OnNewDocument();
    EXPECT_EQ(Registry("DEVICE"), "Chip");
    EXPECT_EQ(Registry("Verify after programming"), "1");
    EXPECT_TRUE(document.IsConnected());
    EXPECT_EQ(document.GetDevice(), "Chip");
}

TEST_F(DocumentTest, ASaveOntoAFullDiskReportsItAndLeavesTheOldFileWhole) {
    Start();
    const std::string path = Project("p.kmj");
    ASSERT_TRUE(document.OpenProject(path));
    const std::string before = ReadText(configuration / "p.kmj");
    document.ProjectSettings().SetInt(CPrjSettings::kStep, 3);
    {
        const kelmora::test::FullDisk disk(before.size() + 20);
        received.Clear();
        EXPECT_FALSE(document.DoFileSave());
    }
    EXPECT_EQ(ReadText(configuration / "p.kmj"), before);
    EXPECT_THAT(received.errors, ElementsAre(HasSubstr(path)));
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(document.DoFileSave());
    EXPECT_THAT(ReadText(configuration / "p.kmj"), HasSubstr("Step=3"));
}

TEST_F(DocumentTest, AProjectFileThatCannotBeWrittenIsToldOfBeforeTheSave) {
    Start();
    const std::string path = Project("p.kmj");
    ASSERT_TRUE(document.OpenProject(path));
    user.told.clear();
    ASSERT_TRUE(document.DoFileSave());
    EXPECT_THAT(user.told, testing::IsEmpty());

    // A folder has taken the file's place.
    std::filesystem::remove(configuration / "p.kmj");
    std::filesystem::create_directory(configuration / "p.kmj");
    EXPECT_FALSE(document.DoFileSave());
    EXPECT_THAT(user.told, ElementsAre(testing::StartsWith("Cannot Save " + path + " : ")));
}

TEST_F(DocumentTest, AFailedLoadLeavesTheImageAndItsStateAsTheyWere) {
    Start();
    const int key = Key("FLASH");
    ASSERT_TRUE(document.LoadFileIntoArea(key, Hex("a.hex", 0x100, {1, 2}), true));
    Context("FLASH").SetByte(0x000, 9);
    const std::string broken = configuration.Write("broken.hex", ":02000000AABB\n:0001FF\n");
    EXPECT_FALSE(document.LoadFileIntoArea(key, broken, true));
    EXPECT_EQ(ImageBytes(Context("FLASH"), 0x100, 0x101), (Bytes{1, 2}));
    EXPECT_EQ(Context("FLASH").GetByte(0), 9);
    EXPECT_TRUE(Context("FLASH").IsModified());
    EXPECT_FALSE(Files("FLASH").Contains(broken));
    EXPECT_THAT(frame.brackets, ElementsAre("green", "green"));
    EXPECT_EQ(frame.depth, 0);
}

TEST_F(DocumentTest, ReloadingAChangedFileKeepsTheOtherFilesOfTheArea) {
    Start();
    const int key = Key("FLASH");
    const std::string a = Hex("a.hex", 0x000, {1, 2});
    const std::string b = Hex("b.hex", 0x100, {3, 4});
    ASSERT_TRUE(document.LoadFileIntoArea(key, a, true));
    ASSERT_TRUE(document.LoadFileIntoArea(key, b, false));
    Hex("b.hex", 0x101, {5});
    EXPECT_TRUE(document.ReloadChangedFile(key, b));
    EXPECT_EQ(ImageBytes(Context("FLASH"), 0x000, 0x001), (Bytes{1, 2}));
    EXPECT_EQ(ImageBytes(Context("FLASH"), 0x100, 0x101), (Bytes{0xFF, 5}));

    std::filesystem::remove(configuration / "a.hex");
    EXPECT_FALSE(document.ReloadChangedFile(key, b));
    EXPECT_EQ(ImageBytes(Context("FLASH"), 0x100, 0x101), (Bytes{0xFF, 5})) << "a failed reload changes nothing";
}

TEST_F(DocumentTest, AProjectWhoseFilesCannotAllBeLoadedIsClosedAgain) {
    Start();
    const std::string path =
        Project("p.kmj", "[FLASH]\nCount=2\nFile0=" + Hex("a.hex", 0, {1}) + "\nFile1=/no/such.hex\n");
    EXPECT_FALSE(document.OpenProject(path));
    EXPECT_FALSE(document.IsProjectOpen());
}

TEST_F(DocumentTest, AnEqualProtectionListNeverClearsAChange) {
    Start();
    ASSERT_TRUE(document.OpenProject(Project("p.kmj")));
    EXPECT_FALSE(document.IsConfigurationChanged());
    document.SetProtections("Chip", {{"RP", 0}});
    EXPECT_TRUE(document.IsConfigurationChanged());
    document.SetProtections("Chip", {{"RP", 0}});
    EXPECT_TRUE(document.IsConfigurationChanged());
    EXPECT_THAT(document.GetChoice().protections, ElementsAre(ProtectionState{"RP", 0}));
    document.SetProtections("Chip", {});
    EXPECT_THAT(document.GetChoice().protections, ElementsAre(ProtectionState{"RP", 1}))
        << "a protection not given is on";
}

TEST_F(DocumentTest, TheDemoChoiceIsAChangeOfConfiguration) {
    Start();
    ASSERT_TRUE(document.OpenProject(Project("p.kmj")));
    ASSERT_FALSE(document.IsDemo());
    frame.FindTab("FLASH")->sectors.SetFlag(1, false);
    const int builds = frame.builds;
    const std::string before = ReadText(configuration / "p.kmj");

    HardwareChoice demo = Choose("Chip", true);
    demo.protections = document.GetChoice().protections;
    document.Configure(demo);
    EXPECT_TRUE(document.IsDemo());
    EXPECT_EQ(frame.builds, builds + 1);
    EXPECT_FALSE(frame.FindTab("FLASH")->sectors.GetFlag(1)) << "with the same device the sectors stay as they were";
    EXPECT_EQ(ReadText(configuration / "p.kmj"), before);
    hardware.calls.clear();
    EXPECT_TRUE(Context("FLASH").Program(kWholeAreaStart, kWholeAreaEnd));
    EXPECT_THAT(hardware.calls, testing::IsEmpty()) << "demo mode drives no hardware";

    document.OnProjectClose();
    document.ChangeDevice("Other");
    EXPECT_EQ(document.GetDevice(), "Other");
    EXPECT_TRUE(document.IsDemo()) << "the device combo keeps demo mode";

    HardwareChoice real = Choose("Other", false);
    document.Configure(real);
    EXPECT_FALSE(document.IsDemo());
    EXPECT_TRUE(hardware.WasCalled("HSetDevice(Other)"));
}

TEST_F(DocumentTest, EditingTheProjectTakesItsDemoChoice) {
    Start(false);
    ASSERT_TRUE(document.OpenProject(Project("p.kmj")));
    user.editProject = [](ProjectEdition edition) {
        edition.configuration.demo = true;
        return std::optional(edition);
    };
    EXPECT_TRUE(document.EditProject());
    EXPECT_TRUE(document.IsDemo());
}

TEST_F(DocumentTest, TheProjectSheetSetsNumberingFilesAndFlags) {
    Start(false);
    ASSERT_TRUE(document.OpenProject(Project("p.kmj")));
    const std::string file = Hex("a.hex", 0x1000, {0x11});
    user.editProject = [&](ProjectEdition edition) {
        EXPECT_THAT(edition.flags, testing::SizeIs(9));
        EXPECT_FALSE(edition.flags[6].enabled) << "the device cannot be unprotected";
        edition.serial = {true, 0x40, 2, 0x100000002u, 3, true};
        edition.flags[7].on = true;
        for (AreaFilesPage& page : edition.filePages) {
            if (page.title == "DATA") page.files.Add(file, "");
        }
        return std::optional(edition);
    };
    EXPECT_TRUE(document.EditProject());
    const CPrjSettings& settings = document.ProjectSettings();
    EXPECT_EQ(settings.GetInt(CPrjSettings::kHighBase), 1u);
    EXPECT_EQ(settings.GetInt(CPrjSettings::kLowBase), 2u);
    EXPECT_EQ(settings.GetInt(CPrjSettings::kLittleEndian), 1u);
    EXPECT_TRUE(settings.GetFlag(CPrjSettings::kPromptForNewCycle));
    EXPECT_EQ(Context("DATA").GetByte(0x1000), 0x11);
    EXPECT_EQ(Files("DATA").TagOf(file), "0x11");
    EXPECT_TRUE(document.IsModified());
}

TEST_F(DocumentTest, ConfirmedPreferencesSwitchTheLogAndEndSecureMode) {
    Start();
    ASSERT_TRUE(document.OpenProject(Project("p.kmj", "Activate secure mode on next project loading=1\n")));
    int ended = 0;
    QObject::connect(&document, &CUmbrinDoc::SecureModeEnded, [&] { ++ended; });
    const std::string log = platform::PathToText(configuration / "activity.log");
    user.editPreferences = [&](Preferences preferences) {
        EXPECT_THAT(preferences.flags, testing::SizeIs(9));
        preferences.logFile = log;
        preferences.flags[CDefaultSettings::kLogActivity].on = true;
        return std::optional(preferences);
    };
    document.OnPreferences();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(document.Defaults().GetFlag(CDefaultSettings::kLogActivity));
    ReportMessage("written to the log");
    document.Defaults().SetFlag(CDefaultSettings::kLogActivity, false);
    EXPECT_TRUE(document.UpdateLogState(false));
    EXPECT_THAT(ReadText(configuration / "activity.log"), HasSubstr("written to the log"));
}

TEST_F(DocumentTest, AnAreaWithADamagedDescriptionIsLeftOutAndSaysWhy) {
    Configuration damaged(
        kAreas + Section("BROKEN", "ClassType = CDumpView\nMemType = FLASH\n" + Section("Map", "[0x3000-0x30FF]")));
    Start();
    EXPECT_THAT(frame.tabs, testing::SizeIs(3));
    EXPECT_THAT(received.warnings, Contains(HasSubstr("BlankValue")));
}

TEST_F(DocumentTest, TheDeviceComboIsRefilledOnlyForANewDeviceAndIsOffInSecureMode) {
    Start();
    const auto list = document.DeviceComboRefill();
    ASSERT_TRUE(list.has_value());
    EXPECT_THAT(list->entries, ElementsAre("Chip", "Other"));
    EXPECT_EQ(list->selected, 0);
    EXPECT_FALSE(document.DeviceComboRefill().has_value());
    document.ChangeDevice("Other");
    EXPECT_EQ(document.DeviceComboRefill()->selected, 1);
    EXPECT_TRUE(document.IsDeviceComboEnabled());
    document.ProjectSettings().SetFlag(CPrjSettings::kSecureMode, true);
    EXPECT_FALSE(document.IsDeviceComboEnabled());
}

TEST_F(DocumentTest, ProjectNewStopsAtCancelAndKeepsTheChanges) {
    Start();
    ASSERT_TRUE(document.OpenProject(Project("p.kmj")));
    document.ProjectSettings().SetInt(CPrjSettings::kStep, 2);
    user.newProjectPath = platform::PathToText(configuration / "new.kmj");
    bool edited = false;
    user.editProject = [&](const ProjectEdition& edition) {
        edited = true;
        return std::optional(edition);
    };
    user.answers = {Answer::Cancel};
    document.OnProjectNew();
    EXPECT_FALSE(edited);
    EXPECT_THAT(user.questions, ElementsAre("Save changes to p.kmj?"));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.GetPathName(), platform::PathToText(configuration / "p.kmj"));

    user.answers = {Answer::No};
    document.OnProjectNew();
    EXPECT_TRUE(edited);
    EXPECT_EQ(document.GetPathName(), *user.newProjectPath);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(DocumentTest, AReadThatStopsMidwayLeavesTheAreaModified) {
    Start(false);
    const int key = Key("DATA");
    hardware.failAt = 0x1080;
    EXPECT_FALSE(document.ReadAreaByKey(key, kWholeAreaStart, kWholeAreaEnd));
    EXPECT_EQ(Context("DATA").GetByte(0x1000), 0x5A);
    EXPECT_TRUE(Context("DATA").IsModified());
    EXPECT_FALSE(Context("DATA").IsProgrammed());
}

/// A project with serial numbering into FLASH, whose tab takes part because it has a file.
class SerialTest : public DocumentTest {
protected:
    void Open(const std::string& serial, const std::string& flashFiles = "Count=1\nFile0=") {
        Start();
        const std::string files = flashFiles.ends_with("=") ? flashFiles + Hex("fw.hex", 0, {0xAB}) : flashFiles;
        ASSERT_TRUE(
            document.OpenProject(Project("p.kmj", "Enable Serial=1\nStep=1\n" + serial + "[FLASH]\n" + files + "\n")))
            << Complaints();
    }

    /// Runs the cycle; each run of the tabs sees the bytes of the serial number.
    std::vector<Bytes> Cycle(uint32_t first, uint32_t last) {
        std::vector<Bytes> seen;
        document.RunProductionCycle([&] { seen.push_back(ImageBytes(Context("FLASH"), first, last)); });
        return seen;
    }

    [[nodiscard]] uint64_t Next() {
        const CPrjSettings& settings = document.ProjectSettings();
        return (uint64_t{settings.GetInt(CPrjSettings::kHighBase)} << 32) | settings.GetInt(CPrjSettings::kLowBase);
    }
};

TEST_F(SerialTest, WritesTheNumberInEitherByteOrder) {
    const struct {
        const char* settings;
        Bytes bytes;
    } cases[] = {
        {"Start addr=0x40\nLength=3\nHigh Base=1\nLow Base=2\nLittle Endian=1\n",
         {2, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"Start addr=0x40\nLength=3\nHigh Base=1\nLow Base=2\nLittle Endian=0\n",
         {0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"Start addr=0x40\nLength=8\nHigh Base=1\nLow Base=2\nLittle Endian=2\n", {0, 0, 0, 1, 0, 0, 0, 2}},
    };
    for (const auto& c : cases) {
        Open(c.settings);
        EXPECT_THAT(Cycle(0x40, 0x47), ElementsAre(c.bytes)) << c.settings;
        EXPECT_EQ(Next(), 0x100000003u);
        EXPECT_TRUE(document.IsModified());
    }
}

TEST_F(SerialTest, EachConfirmedCycleTakesTheNextNumberAndAFailedOneKeepsIt) {
    Open("Start addr=0x1FE\nLength=2\nLow Base=0xFFFFFFFF\nLittle Endian=1\nPrompt for new programming cycle=1\n");
    user.answers = {Answer::Yes, Answer::No};
    EXPECT_THAT(Cycle(0x1FE, 0x1FF), ElementsAre(Bytes{0xFF, 0xFF}, Bytes{0, 0}));
    EXPECT_EQ(Next(), 0x100000001u);
    EXPECT_THAT(user.questions, ElementsAre("Start a new cycle ?", "Start a new cycle ?"));

    frame.aborted = true;
    user.answers = {Answer::No};
    EXPECT_THAT(Cycle(0x1FE, 0x1FF), ElementsAre(Bytes{1, 0}));
    EXPECT_EQ(Next(), 0x100000001u);
}

TEST_F(SerialTest, ANumberThatCannotBeWrittenProgramsNothingAndIsKept) {
    const struct {
        const char* why;
        std::string serial;
        std::string files;
        bool sectorOff;
    } cases[] = {
        {"length 0", "Start addr=0x40\nLength=0\n", "Count=1\nFile0=", false},
        {"length 9", "Start addr=0x40\nLength=9\n", "Count=1\nFile0=", false},
        {"gap", "Start addr=0x1FF0\nLength=4\n", "Count=1\nFile0=", false},
        {"option area only", "Start addr=0x2000\nLength=1\n", "Count=1\nFile0=", false},
        {"area without a file", "Start addr=0x1000\nLength=4\n", "Count=1\nFile0=", false},
        {"inactive sector", "Start addr=0x1FE\nLength=2\n", "Count=1\nFile0=", true},
    };
    for (const auto& c : cases) {
        Open(c.serial + "Low Base=5\n", c.files);
        if (c.sectorOff) frame.FindTab("FLASH")->sectors.SetFlag(1, false);
        received.Clear();
        EXPECT_THAT(Cycle(0x40, 0x40), testing::IsEmpty()) << c.why;
        EXPECT_EQ(Next(), 5u) << c.why;
        EXPECT_THAT(received.errors, Contains(HasSubstr("serial number cannot be written"))) << c.why;
        EXPECT_EQ(Context("DATA").GetByte(0x1000), 0xFF) << c.why;
    }
}

TEST_F(SerialTest, ACycleInWhichNoTabRunsStillAdvancesTheNumber) {
    Open("Start addr=0x40\nLength=1\nLow Base=5\n", "Count=0");
    EXPECT_THAT(Cycle(0x40, 0x40), ElementsAre(Bytes{5}));
    EXPECT_EQ(Next(), 6u);
    EXPECT_THAT(received.errors, testing::IsEmpty());
}

TEST_F(SerialTest, UnlockingProgramsTheDefaultOptionsInsideABracketAndPutsTheImageBack) {
    Open("Start addr=0x40\nLength=1\nUnlock protection before a programming cycle=1\n");
    auto& options = dynamic_cast<COptionContext&>(Context("OPTIONS"));
    ASSERT_TRUE(options.GetNameBytes().front().byte->SetFieldValue("RDP", "On"));
    std::vector<int> depths;
    hardware.onCall = [&](const char* call) {
        if (std::string_view(call).starts_with("HBeforeProg")) depths.push_back(frame.depth);
    };
    hardware.programmed.clear();
    Cycle(0x40, 0x40);
    EXPECT_THAT(depths, ElementsAre(1));
    EXPECT_EQ(hardware.programmed[0x2000], 0xA5);
    EXPECT_EQ(options.GetByte(0x2000), 0xBB);
    EXPECT_FALSE(options.IsModified());
    EXPECT_THAT(received.messages, testing::IsSupersetOf({"Begin unlocking protection :", "End unlocking protection"}));
}

/// Twelve areas of the same names on both devices.
std::string TwelveAreas() {
    std::string areas;
    for (int i = 0; i < 12; ++i) areas += Area(Format("A%d", i), "CDumpView", Format("[%d-%d]", i * 16, i * 16 + 15));
    return areas;
}

class ManyAreasTest : public DocumentTest {
protected:
    ManyAreasTest() : DocumentTest(TwelveAreas()) {}
};

TEST_F(ManyAreasTest, AConfigurationChangeKeepsTheFileListsOfEveryArea) {
    Start(false);
    std::string project;
    for (int i = 0; i < 12; ++i) {
        project += Format("[A%d]\nCount=1\nFile0=", i)
            + Hex(Format("f%d.hex", i), static_cast<uint32_t>(i * 16), {static_cast<uint8_t>(i)}) + "\n";
    }
    ASSERT_TRUE(document.OpenProject(Project("p.kmj", project)));
    for (int i = 0; i < 12; ++i) {
        Files(Format("A%d", i)).Add(Hex(Format("g%d.hex", i), static_cast<uint32_t>(i * 16 + 1), {0x80}), "");
    }
    document.Configure(Choose("Other", false));
    ASSERT_EQ(document.GetDevice(), "Other");
    for (int i = 0; i < 12; ++i) {
        const std::string area = Format("A%d", i);
        EXPECT_THAT(Files(area).GetPaths(),
                    ElementsAre(platform::PathToText(configuration / Format("f%d.hex", i)),
                                platform::PathToText(configuration / Format("g%d.hex", i))))
            << area;
        EXPECT_EQ(ImageBytes(Context(area), static_cast<uint32_t>(i * 16), static_cast<uint32_t>(i * 16 + 1)),
                  (Bytes{static_cast<uint8_t>(i), 0x80}))
            << area;
    }
    EXPECT_TRUE(document.IsModified());
}

}  // namespace
}  // namespace kelmora::gui
