/*
 * Checks the program's model of device areas together with the engine beneath it. A test writes a
 * configuration, selects the chip so that the engine reads it, and then initializes contexts from
 * the same description. A MessageRecorder collects what is said on the way; selection messages are
 * either cleared or kept as a baseline, so that whatever the program adds shows up. The two table
 * tests compare the program's reading of maps and protections with the engine's behaviour, case by
 * case.
 */
#include "gui/model/area_context.h"

#include "gui/model/area_file_list.h"
#include "tests/gui/model/model_fixture.h"

namespace kelmora::gui {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using namespace test;

// `building` plays the time in which the tabs are being built, when a changed byte must not count
// as the user's edit.
class Host : public AreaHost {
public:
    void RefreshDeviceStatus() override { ++refreshes; }
    [[nodiscard]] bool IsBuildingTabs() const override { return building; }
    int refreshes = 0;
    bool building = false;
};

/// Two areas of one demo device: A's two lines join, B's do not.
class AreaContextTest : public testing::Test {
protected:
    // A's lines meet at 0x80FF and 0x8100, while B leaves 0x8100-0x81FF out. `more` must arrive
    // here, because the chip is selected in this constructor and areas written later would not be
    // part of that selection. Clearing the messages lets a test see only its own.
    explicit AreaContextTest(const std::string& more = "")
        : configuration(Area("A", "CFlashVw", "[0x8000-0x80FF]:Page0\n[0x8100-0x81FF]: Page1 ")
                        + Area("B", "CDumpView", "[0x8000-0x80FF]:Page0\n[0x8200-0x82FF]") + more) {
        EXPECT_TRUE(ESelectHard("Tool", "Wire", 1) && ESelectPort("USB") && ESelectDevice("Chip"));
        received.Clear();
    }

    std::unique_ptr<CAreaContext> Context(const std::string& name) {
        // The context is of the flash kind for B too, although the configuration calls that area a
        // CDumpView.
        auto context = CreateAreaContext("CFlashVw", &host);
        EXPECT_TRUE(context->Init("DEVICE.Chip.Tessik.Tab", name)) << name;
        return context;
    }

    Configuration configuration;
    MessageRecorder received;
    Host host;
};

TEST_F(AreaContextTest, MapLinesGiveNamesAndRangesMustJoin) {
    auto a = Context("A");
    auto b = Context("B");
    ASSERT_EQ(a->GetMap().size(), 2u);
    // The blanks around the name in the configuration are trimmed.
    EXPECT_EQ(a->GetMap()[1].name, "Page1");
    EXPECT_EQ(b->GetMap()[1].name, "");
    EXPECT_EQ(a->GetLastAddress(), 0x81FFu);

    const struct {
        uint32_t lo, hi;
        bool inA, inB;
    } cases[] = {
        {0x80F0, 0x8110, true, false},  {0x7F00, 0x8010, false, false}, {0x8000, 0x80FF, true, true},
        {0x8110, 0x80F0, false, false}, {0x8100, 0x8100, true, false},  {0x81F0, 0x8210, false, false},
    };
    // 0x80F0-0x8110 crosses from one line to the next, which is valid in A and falls into B's gap.
    // A reversed range is refused even where both of its ends are mapped.
    for (const auto& c : cases) {
        EXPECT_EQ(a->IsValidRange(c.lo, c.hi), c.inA) << std::hex << c.lo << "-" << c.hi;
        EXPECT_EQ(b->IsValidRange(c.lo, c.hi), c.inB) << std::hex << c.lo << "-" << c.hi;
    }
}

TEST_F(AreaContextTest, BytesOutsideTheMapAreRefusedAndAnEditIsAModification) {
    auto a = Context("A");
    EXPECT_FALSE(a->IsModified());
    EXPECT_EQ(a->GetByte(0x8000), 0xFF);
    EXPECT_FALSE(a->SetByte(0x8200, 1));
    EXPECT_FALSE(a->SetByte(0x7FFF, 1));
    EXPECT_THAT(received.errors, ElementsAre("Internal Error, invalid address", "Internal Error, invalid address"));

    // A byte set while the tabs are built is stored, as the last check shows, but leaves the area
    // unmodified.
    host.building = true;
    EXPECT_TRUE(a->SetByte(0x81FF, 0x12));
    EXPECT_FALSE(a->IsModified());
    host.building = false;
    EXPECT_TRUE(a->SetByte(0x8000, 0x34));
    EXPECT_TRUE(a->IsModified());
    EXPECT_EQ(a->GetByte(0x81FF), 0x12);
}

TEST_F(AreaContextTest, OperationsTellTheWholeAreaFromASection) {
    auto a = Context("A");
    // Erase() and BlankCheck() are called through the flash type. The cast to a reference throws
    // if the context is of another kind, which fails the test.
    auto& flash = dynamic_cast<CFlashContext&>(*a);
    // The two whole-area constants select the wording "A area"; real addresses give "section
    // [8000-80FF]".
    EXPECT_TRUE(a->Program(kWholeAreaStart, kWholeAreaEnd));
    EXPECT_TRUE(a->Verify(0x8000, 0x80FF));
    EXPECT_TRUE(flash.Erase(kWholeAreaStart, kWholeAreaEnd));
    EXPECT_TRUE(flash.BlankCheck(0x8100, 0x81FF));
    EXPECT_THAT(
        received.messages,
        testing::IsSupersetOf(
            {"> Programming  A area...", "< A programming completed.", "> Verifying section [8000-80FF] of A area...",
             "< A successfully verified.", "> Erasing sector A ...", "< A successfully erased and blank checked.",
             "> Blank checking section [8100-81FF] of A area...", "< Blank checking A area completed."}));
}

TEST_F(AreaContextTest, ProgrammingEverySectionProgramsTheArea) {
    auto a = Context("A");
    a->SetByte(0x8000, 0);
    EXPECT_TRUE(a->Program(0x8100, 0x81FF));
    // Only one of the two map lines has been programmed so far; the area counts as programmed once
    // both have been.
    EXPECT_FALSE(a->IsProgrammed());
    EXPECT_TRUE(a->Program(0x8000, 0x80FF));
    EXPECT_TRUE(a->IsProgrammed());
    // An edit voids the programmed state of both sections, not only of the one it touches, so
    // programming the first again is not enough.
    a->SetByte(0x8000, 1);
    EXPECT_FALSE(a->IsProgrammed());
    EXPECT_TRUE(a->Program(0x8000, 0x80FF));
    EXPECT_FALSE(a->IsProgrammed()) << "the other section was programmed before the edit";
}

TEST_F(AreaContextTest, LoadsAndSavesFilesAndSaysTheChecksum) {
    auto a = Context("A");
    // The checksum is the sum of the data bytes: 1 + 2 + 3 = 6.
    const std::string file = configuration.Write("a.hex", IntelHex(0x8100, Bytes{1, 2, 3}));
    EXPECT_TRUE(a->SetByte(0x8000, 0));
    EXPECT_TRUE(a->LoadFile(file));
    // A successful load clears the modification made just before it.
    EXPECT_FALSE(a->IsModified());
    // The file ends at 0x8102, so the byte after it is still blank.
    EXPECT_EQ(ImageBytes(*a, 0x8100, 0x8103), (Bytes{1, 2, 3, 0xFF}));
    EXPECT_THAT(received.messages, testing::Contains("< File successfully loaded. File Checksum 0x6"));

    // The first record is well formed; the second ends before its type byte, which must fail the
    // whole load.
    const std::string broken = configuration.Write("b.hex", ":0100000001FE\n:0001FF\n");
    EXPECT_FALSE(a->LoadFile(broken));
    EXPECT_THAT(received.errors, testing::Contains("< File loading failed."));

    EXPECT_TRUE(a->SaveFile(platform::PathToText(configuration / "out.hex")));
    EXPECT_THAT(ReadText(configuration / "out.hex"), HasSubstr("010203"));
}

TEST_F(AreaContextTest, SearchRunsAcrossLinesButNeverPastTheImage) {
    auto a = Context("A");
    // The first three bytes lie across the border of the two map lines, and the last one is the
    // final byte of the area.
    for (const auto& [address, value] : {std::pair{0x80FEu, 0xAA}, {0x80FFu, 0xBB}, {0x8100u, 0xCC}, {0x81FFu, 0xAA}}) {
        a->SetByte(address, static_cast<uint8_t>(value));
    }
    const uint8_t across[] = {0xAA, 0xBB, 0xCC};
    const uint8_t atTheEnd[] = {0xAA, 0xFF};
    EXPECT_EQ(a->Search(across, 0x8000), 0x80FEu);
    // The search starts one byte after the beginning of the only match.
    EXPECT_EQ(a->Search(across, 0x80FF), std::nullopt);
    // 0xAA matches at 0x81FF, but the second byte of the pattern would lie at 0x8200, outside the
    // image.
    EXPECT_EQ(a->Search(atTheEnd, 0x8100), std::nullopt);
    EXPECT_EQ(a->Search(across, 0x9000), std::nullopt);
}

/// The program reads a device's map by the engine's rules, so that it never shows an area the engine cannot walk.
/// The engine says what is wrong with a map when the device is selected; the program does not say it again.
TEST(AreaMapTest, TheProgramReadsAMapAsTheEngineDoes) {
    using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;
    // A reversed line costs only itself, while a wrong order of lines costs the whole map. Numbers
    // follow C's prefixes, so 010-020 is 8 to 16.
    const struct {
        const char* map;
        Ranges ranges;  ///< Empty when the map is refused.
        const char* why;
    } cases[] = {
        {"[0x8000-0x80FF]:Page0\n[0x8100-0x81FF]", {{0x8000, 0x80FF}, {0x8100, 0x81FF}}, "two lines"},
        {"[0x8100-0x80FF]\n[0x8000-0x80FF]", {{0x8000, 0x80FF}}, "a reversed line is left out"},
        {"[010-020]\n[0x10-0x30]", {{8, 16}, {16, 48}}, "octal, and lines may overlap"},
        {"[0x8000-0x81FF]\n[0x8100-0x810F]", {}, "last addresses that descend"},
        {"[0x8100-0x81FF]\n[0x8000-0x82FF]", {}, "a line that starts below the first"},
        {"[0x8000-0x80FF\nno range", {}, "no usable line"},
    };
    for (const auto& c : cases) {
        Configuration configuration(Area("A", "CDumpView", c.map));
        MessageRecorder received;
        const bool selected = ESelectHard("Tool", "Wire", 1) && ESelectPort("USB") && ESelectDevice("Chip");
        EXPECT_EQ(selected, !c.ranges.empty()) << c.why;
        // Taken after the selection and before Init(), so the comparison at the end fails if the
        // program repeats or adds a message.
        const std::vector<std::string> engineWarnings = received.warnings;
        const std::vector<std::string> engineErrors = received.errors;

        CAreaContext context;
        const bool described = context.Init("DEVICE.Chip.Tessik.Tab", "A");
        EXPECT_EQ(described, !c.ranges.empty()) << c.why;
        Ranges ranges;
        for (const CSingleMap& line : context.GetMap()) ranges.emplace_back(line.start, line.end);
        EXPECT_EQ(ranges, c.ranges) << c.why;
        if (described && selected) {
            ASSERT_NE(context.GetImage(), nullptr) << c.why;
            // The image spans from the first line's start to the last line's end, overlaps counted
            // once: 8-16 with 16-48 gives 48 - 8 + 1 = 41 bytes.
            EXPECT_EQ(context.GetImage()->Size(), c.ranges.back().second - c.ranges.front().first + 1) << c.why;
        }
        EXPECT_EQ(received.warnings, engineWarnings) << c.why;
        EXPECT_EQ(received.errors, engineErrors) << c.why;
    }
}

/// The program reads a device's protections by the engine's rules too: it shows as guarded exactly the bytes that the
/// engine guards, protection by protection. The engine says what is wrong when the device is selected; the program
/// does not say it again.
TEST(AreaProtectionTest, TheProgramReadsProtectionsAsTheEngineDoes) {
    using Guards = std::map<std::string, std::vector<uint32_t>>;
    // One bad entry discards the whole of P, not just the address concerned: with 4 and zzz,
    // address 4 is not guarded either. Q, beside it in the same area, stays in force.
    const struct {
        const char* protection;
        Guards guardsOfA;
        const char* why;
    } cases[] = {
        {"NbAddr = 2\nAddr1 = 4\nAddr2 = 0x5", {{"P", {4, 5}}, {"Q", {10}}}, "a good protection"},
        {"NbAddr = 2\nAddr1 = 4\nAddr2 = zzz", {{"Q", {10}}}, "an address that is no number"},
        {"NbAddr = 2\nAddr1 = 4\nAddr2 = 0x0800zz", {{"Q", {10}}}, "a number with more after it"},
        {"NbAddr = 2\nAddr1 = 4\nAddr3 = 6", {{"Q", {10}}}, "a missing address key"},
        {"NbAddr = 3\nAddr1 = 4\nAddr2 = 5", {{"Q", {10}}}, "a count larger than the addresses"},
        {"Addr1 = 4", {{"Q", {10}}}, "no count"},
    };
    RecordingHardware::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Configuration configuration(
            Area("A", "CDumpView", "[0-0xFFF]",
                 Section("Protection", Section("P", c.protection) + Section("Q", "NbAddr = 1\nAddr1 = 0x0A")))
            + Area("B", "CDumpView", "[0x2000-0x200F]",
                   Section("Protection", Section("R", "NbAddr = 1\nAddr1 = 0x2003"))));
        MessageRecorder received;
        ASSERT_TRUE(ESelectHard("Tool", "Wire", 0) && ESelectPort("USB") && ESelectDevice("Chip"));
        const std::vector<std::string> engineWarnings = received.warnings;

        CAreaContext a;
        CAreaContext b;
        ASSERT_TRUE(a.Init("DEVICE.Chip.Tessik.Tab", "A") && b.Init("DEVICE.Chip.Tessik.Tab", "B"));
        EXPECT_EQ(received.warnings, engineWarnings);
        // Keyed by name, so the order in which protections are listed does not matter.
        const auto shown = [](const CAreaContext& context) {
            Guards guards;
            for (const CProtectMode& mode : context.GetProtectModes()) guards[mode.name] = mode.addresses;
            return guards;
        };
        EXPECT_EQ(shown(a), c.guardsOfA);
        EXPECT_EQ(shown(b), (Guards{{"R", {0x2003}}}));

        // What the engine guards: a load over the whole area leaves the bytes of the one protection that is on.
        const auto guarded = [&](CAreaContext& context, const std::string& name) {
            // Switches off what an earlier round left on, so that the bytes kept can come only
            // from the protection named.
            for (const char* each : {"P", "Q", "R"}) ESetProtection(each, 0);
            ESetProtection(name.c_str(), 1);
            // Blank bytes are not zero here, so after a load of zeros the bytes that differ from
            // zero are those the engine refused to overwrite. With the good P on, A keeps
            // addresses 4 and 5.
            context.FillBlank();
            const uint32_t first = context.GetFirstAddress();
            const Bytes zeros(context.GetLastAddress() - first + 1, 0);
            EXPECT_TRUE(context.LoadFile(configuration.Write("zeros.hex", IntelHex(first, zeros))));
            std::vector<uint32_t> kept;
            for (uint32_t address = first; address <= context.GetLastAddress(); ++address) {
                if (context.GetByte(address) != 0) kept.push_back(address);
            }
            return kept;
        };
        for (const char* name : {"P", "Q", "R"}) {
            // Each protection is tried on both areas. Where a name is not listed for an area,
            // guards[name] is an empty list, so R must guard nothing in A, and a discarded P
            // nothing anywhere.
            for (auto [context, guards] : {std::pair{&a, shown(a)}, {&b, shown(b)}}) {
                EXPECT_EQ(guarded(*context, name), guards[name]) << name << " in " << context->GetName();
            }
        }
        // Ends the session before the next case replaces the configuration.
        ECloseComm();
    }
}

class DescriptionTest : public AreaContextTest {
protected:
    // WP lacks its count and Long has more lines than a map may hold. Both go through the base
    // constructor, so they are in place when the chip is selected.
    DescriptionTest()
        : AreaContextTest(
            Area(
                "P", "CDumpView", "[0-15]",
                Section("Protection", Section("RP", "NbAddr = 2\nAddr1 = 0x4\nAddr2 = 5") + Section("WP", "Addr1 = 1")))
            + Area("Long", "CDumpView", Lines(600))) {}

    // Static because it is called for the base constructor's argument, before the object exists.
    static std::string Lines(int count) {
        std::string lines;
        for (int i = 0; i < count; ++i) lines += Format("[%d-%d]:L%d\n", i * 2, i * 2 + 1, i);
        return lines;
    }
};

TEST_F(DescriptionTest, AProtectionWithoutItsCountIsLeftOutAndTheAreaStays) {
    auto context = CreateAreaContext("CDumpView", &host);
    ASSERT_TRUE(context->Init("DEVICE.Chip.Tessik.Tab", "P"));
    // WP is gone, but the area and its good protection RP remain.
    ASSERT_EQ(context->GetProtectModes().size(), 1u);
    EXPECT_EQ(context->GetProtectModes()[0].name, "RP");
    EXPECT_THAT(context->GetProtectModes()[0].addresses, ElementsAre(4, 5));
    EXPECT_THAT(received.warnings, testing::IsEmpty()) << "the engine said it when the device was selected";
}

TEST_F(DescriptionTest, AMapTakesNoMoreLinesThanTheEngine) {
    auto context = Context("Long");
    EXPECT_EQ(context->GetMap().size(), kMostMapLines);
    // The selection's messages were cleared, so this warning comes from reading the map into the
    // context.
    EXPECT_THAT(received.warnings, ElementsAre(HasSubstr("more than 512 lines")));
    // 512 lines of two addresses reach 1023; 1024 would belong to the first line left out.
    EXPECT_TRUE(context->SetByte(1023, 1));
    EXPECT_FALSE(context->SetByte(1024, 1));
}

}  // namespace
}  // namespace kelmora::gui
