/*
 * Runs the plug-in's erase, program, verify, read and option functions on simulated chips and
 * compares the results with the chips' memory files. Mount() selects a chip, Area() gives access
 * to one of its areas, and tests change the area's buffer before calling the plug-in. One group of
 * tests checks messages and sector limits, another compares the plug-in's chip table with the
 * shipped device file. The parameterised tests then run on every shipped chip, or on a chosen list
 * for the slower matter of options and protection.
 */
#include <cctype>
#include <charconv>

#include "platform/text.h"
#include "plugin-jtagswd/device/chip_table.h"
#include "plugin-jtagswd/device/sector_map.h"
#include "tests/plugin/plugin_test.h"

namespace kelmora::test {
namespace {

using testing::HasSubstr;

class DeviceTest : public PluginTest, public testing::WithParamInterface<std::string> {
protected:
    // Compares both the buffer read back and the chip's own memory file with the image, so that a
    // mistake shared by programming and reading cannot cancel itself out.
    void ProgramVerifyAndReadBack(const DeviceArea& area, const char* file, uint32_t seed) {
        area.FillRandomly(seed);
        const Bytes expected = area.Content();
        ASSERT_DONE(EProgAll(area.index));
        ASSERT_DONE(EVerifyAll(area.index));
        // Overwrites the buffer, so that the comparison passes only if EAllRead() really fills it
        // again.
        area.Fill(0x55);
        ASSERT_DONE(EAllRead(area.index));
        EXPECT_TRUE(area.Content() == expected);
        EXPECT_TRUE(ChipMemory(file) == expected);
    }
};

// Test names may hold only letters, digits and underscores, which ids such as 9A8 satisfy.
std::string ById(const testing::TestParamInfo<std::string>& info) {
    return info.param;
}

/// The bytes of the chip after those of a range have been erased.
Bytes Erased(Bytes bytes, uint32_t first, uint32_t last) {
    constexpr uint32_t kFlash = 0x08000000;
    // The last address is inclusive, hence the 1 added: 0x08000800 to 0x08000FFF covers offsets
    // 0x800 to 0xFFF, which is 2048 bytes.
    std::fill(bytes.begin() + (first - kFlash), bytes.begin() + (last - kFlash) + 1, 0xFF);
    return bytes;
}

using Erasing = PluginTest;

TEST_F(Erasing, SaysWhatItErasesAndStartsOnlyWhereASectorDoes) {
    Mount("413");
    const DeviceArea flash = Area("FLASH");
    received.Clear();
    // Sectors of 16 KB: the range of 0x8000 bytes covers exactly sectors 1 and 2.
    ASSERT_DONE(EEraseArea(flash.index, 0x08004000, 0x0800BFFF));
    EXPECT_EQ(received.warnings,
              (Texts{"  Sector 1 Erasing...", "  Sector 2 Erasing...", "  Blank Checking Sector 1 to Sector 2..."}));

    received.Clear();
    // The full range is recognised and becomes one mass erase instead of a series of sector
    // erases.
    ASSERT_DONE(EEraseArea(flash.index, flash.First(), flash.Last()));
    EXPECT_EQ(received.warnings, (Texts{"  Mass Erasing device...", "  Blank Checking device..."}));

    received.Clear();
    // The end is a proper sector end, so only the start, inside sector 0, can cause the refusal.
    EXPECT_EQ(EEraseArea(flash.index, 0x08001000, 0x08003FFF), 0);
    EXPECT_EQ(Complaints(),
              "Erasing not allowed from address 0x8001000: an erase must start at the start of a sector !\n");
}

TEST_F(Erasing, APageOfTwoKilobytesIsErasedOnceAndAlone) {
    Mount("448");
    const DeviceArea flash = Area("FLASH");
    // Random content makes an erase that strays into a neighbouring page visible.
    flash.FillRandomly();
    ASSERT_DONE(EProgAll(flash.index));
    const Bytes programmed = ChipMemory();

    received.Clear();
    ASSERT_DONE(EEraseArea(flash.index, 0x08000800, 0x08000FFF));
    EXPECT_EQ(received.warnings, (Texts{"  Sector 1 Erasing...", "  Blank Checking Sector 1..."}));
    EXPECT_TRUE(ChipMemory() == Erased(programmed, 0x08000800, 0x08000FFF));

    // The second half of the first page starts no page.
    EXPECT_REFUSED(EEraseArea(flash.index, 0x08000400, 0x080007FF),
                   "Erasing not allowed from address 0x8000400: an erase must start at the start of a sector !");
    EXPECT_TRUE(ChipMemory() == Erased(programmed, 0x08000800, 0x08000FFF));
}

/// Where each family keeps its option bytes, from its data sheets.
std::vector<AddressRange> OptionAreasOf(jtagswd::FamilyGroup group) {
    using enum jtagswd::FamilyGroup;
    switch (group) {
        case Obr:
        case ObrReload:
        case ObrAltRoutine:
        case ObrClocked: return {{0x1FFFF800, 0x1FFFF80F}};
        case Optcr: return {{0x1FFFC000, 0x1FFFC00F}, {0x40023C14, 0x40023C23}};  // One bank, or two.
        case OptcrExt: return {{0x1FFF0000, 0x1FFF003F}};
        case PecrHalf128:
        case PecrHalf256:
        case PecrPcrop: return {{0x1FF80000, 0x1FF8007F}};
        case Optr: return {{0x1FFF7800, 0x1FFF787F}};
        case DualBankCcr: return {{0x5200201C, 0x5200213F}};
        // A group without a case has no area, so every option address of its chips fails the table
        // check until its area is entered here.
        default: return {};
    }
}

/// How many pages a line of a flash map names: "Page 3", "Pages 4-7", or a sector.
uint32_t PagesIn(const std::string& lineName) {
    uint32_t first = 0;
    uint32_t last = 0;
    const char* end = lineName.data() + lineName.size();
    if (!lineName.starts_with("Pages ")) return 1;
    // For "Pages 4-7" the first number starts at offset 6 and parsing stops at the dash. The
    // second starts one character later, which gives 7 - 4 + 1 = 4 pages.
    const auto dash = std::from_chars(lineName.data() + 6, end, first);
    std::from_chars(dash.ptr + 1, end, last);
    return last - first + 1;
}

class ChipTable : public PluginTest {
protected:
    uint32_t Key(const char* section, const std::string& key) {
        const auto text = config::Value(config::kDeviceFile, "DEVICE." + chip + ".BRENK." + section, key, 100);
        // A missing key or a text that is no number becomes 0xDEADBEEF, which stands out in a
        // failed check where 0 might look believable.
        return ParseNumber(text.value_or("none")).value_or(0xDEADBEEF);
    }

    /// The write-protection guards that the OPTIONS tab offers: bits of guard bytes, or with an OPTR areas of pages.
    uint32_t GuardsOffered() {
        uint32_t guards = 0;
        for (const std::string& option : Area("OPTIONS").lineNames) {
            // An area of pages has several options, so only its _FIRST is counted, once for the
            // area.
            if (option.starts_with("GUARD_") && option.ends_with("_FIRST")) ++guards;
            const std::string section = "DEVICE." + chip + ".Tessik.Tab.OPTIONS." + option;
            for (const std::string& field :
                 config::List(config::kDeviceFile, section, 10'000).value_or(config::Lines{})) {
                // GUARD3 counts, but GUARD_1A does not, as its sixth character is no digit. The
                // length is tested before that character is read, and the cast is needed because
                // isdigit() is undefined for negative values.
                if (field.starts_with("GUARD") && field.size() > 5
                    && std::isdigit(static_cast<unsigned char>(field[5])))
                    ++guards;
            }
        }
        return guards;
    }
};

// What a chip's row in the plug-in says and what its device in the shipped file says must agree, for each chip.
TEST_F(ChipTable, AgreesWithEveryShippedDevice) {
    std::vector<uint32_t> shipped;
    for (const std::string& id : ShippedChipIds()) {
        SCOPED_TRACE(id);
        Mount(id);
        const jtagswd::Chip* row = jtagswd::FindChip(Key("PARAMETERS", "DeviceDie"));
        ASSERT_NE(row, nullptr);
        shipped.push_back(row->id);
        EXPECT_EQ(Key("PARAMETERS", "Flh_Size") * 1024, row->flashSize);

        // A guard that the plug-in does not read would protect without its saying so.
        const uint32_t guards = GuardsOffered();
        EXPECT_GT(guards, 0U);
        // The plug-in may read more protection bits than the tab offers, but not fewer.
        EXPECT_LE(guards, row->protectionBits) << "guards offered, and protection bits read";

        // Each line of the map is one page or sector of the plug-in's, or whole pages of it.
        const DeviceArea flash = Area("FLASH");
        EXPECT_EQ(flash.Last() - flash.First() + 1, row->flashSize);
        for (size_t i = 0; i < flash.map.size(); ++i) {
            const AddressRange line = flash.map[i];
            // A line "Pages 4-7" of 0x1000 bytes gives pages of 0x400 bytes, and the loop below
            // must then meet four of them.
            const uint32_t page = (line.last - line.first + 1) / PagesIn(flash.lineNames[i]);
            // The walk ends when address is one past the inclusive end. Comparing address - 1
            // keeps this right even if that step wraps to 0.
            for (uint32_t address = line.first; address - 1 != line.last;) {
                const auto unit = jtagswd::SectorAt(*row, {}, address);
                // ASSERT leaves the test on a missing or wrong unit, so the size added below is
                // valid and the walk cannot stray.
                ASSERT_TRUE(unit && unit->size == page) << flash.lineNames[i] << Format(" at 0x%X", address);
                address += unit->size;
            }
        }

        const auto areas = OptionAreasOf(row->group);
        // The device file numbers its option bytes from 1: Addr1, Addr2 and so on.
        for (uint32_t i = 1; i <= Key("OPB", "NbOptionByte"); ++i) {
            const uint32_t address = Key("OPB", Format("Addr%u", i));
            EXPECT_TRUE(std::ranges::any_of(areas, [&](const AddressRange& area) {
                return address >= area.first && address <= area.last;
            })) << Format("option byte at 0x%X", address);
        }

        // The loader reaches the flash interface whose registers the device file names.
        const uint32_t registers = Key("PARAMETERS", "FlhAccAddr");
        // The subtraction is unsigned, so a base below the named registers wraps to a huge number
        // and fails. A base of 0 is exempt from the check.
        EXPECT_TRUE(row->registerBase == 0 || (row->registerBase - registers < 0x400))
            << Format("0x%X for registers at 0x%X", row->registerBase, registers);
    }

    std::vector<uint32_t> known;
    for (const jtagswd::Chip& row : jtagswd::AllChips()) known.push_back(row.id);
    std::ranges::sort(shipped);
    std::ranges::sort(known);
    // Equal sorted lists mean that no table row lacks a shipped device, and that a duplicate on
    // one side shows up too.
    EXPECT_EQ(shipped, known);
}

using EveryDevice = DeviceTest;

TEST_P(EveryDevice, HoldsExactlyTheImage) {
    // The seed grows with each use, so content left over from an earlier round or area cannot pass
    // for the new image.
    uint32_t seed = 0;
    for (const char* protocol : {"SWD", "JTAG"}) {  // The second round finds the chip full.
        SCOPED_TRACE(protocol);
        Mount(GetParam(), protocol);
        const DeviceArea flash = Area("FLASH");
        if (flash.erasable) {
            ASSERT_DONE(EEraseArea(flash.index, flash.First(), flash.Last()));
            ASSERT_DONE(EBlankAll(flash.index));
        } else {
            EXPECT_REFUSED(EEraseAll(flash.index), "only FLASH can be erased");
            EXPECT_REFUSED(EBlankAll(flash.index), "only FLASH or EPROM can be Blank checked");
        }
        // An ASSERT inside the helper leaves only the helper; this wrapper ends the test as well.
        ASSERT_NO_FATAL_FAILURE(ProgramVerifyAndReadBack(flash, "flash.bin", ++seed));
        // A chip without a DATA area gives a false value and skips this step.
        if (const DeviceArea data = Area("DATA")) ProgramVerifyAndReadBack(data, "data.bin", ++seed);
    }
}

TEST_P(EveryDevice, TakesItsOwnOptionsBack) {
    Mount(GetParam());
    const DeviceArea options = Area("OPTIONS");
    // Reading first puts the chip's own values into the buffer, so programming them changes
    // nothing and must raise no question.
    ASSERT_DONE(EAllRead(options.index));
    ASSERT_DONE(EProgAll(options.index));
    ASSERT_DONE(EVerifyAll(options.index));
    EXPECT_THAT(user.questions, testing::IsEmpty());
}

// An erase, or a rewrite where the flash cannot be erased, changes the bytes of its range and no others. The second
// half of the first line of the map is erased exactly, or refused when it starts no page or sector.
TEST_P(EveryDevice, RewritingASectorLeavesItsNeighboursAlone) {
    Mount(GetParam());
    const DeviceArea flash = Area("FLASH");
    flash.FillRandomly();
    ASSERT_DONE(EProgAll(flash.index));
    Bytes expected = ChipMemory();

    const AddressRange first = flash.map.front();
    // For a first line of 0x08000000 to 0x08003FFF this is 0x08002000.
    const uint32_t half = first.first + (first.last - first.first + 1) / 2;
    for (const AddressRange& range : {flash.map.at(flash.map.size() / 2), flash.map.back(), {half, first.last}}) {
        SCOPED_TRACE(Format("0x%X-0x%X", range.first, range.last));
        // Where the flash cannot be erased, EProgArea() writes these 0xFF bytes, so both ways
        // should leave the chip in the same state.
        std::fill(&flash.At(range.first), &flash.At(range.last) + 1, 0xFF);
        if ((flash.erasable ? EEraseArea : EProgArea)(flash.index, range.first, range.last)) {
            // The expected bytes build up over the ranges, so damage to an earlier range is
            // noticed as well.
            expected = Erased(expected, range.first, range.last);
        } else {
            // Only the half line may be refused. The expected bytes then stay as they were, so a
            // refusal that still altered the chip fails below.
            EXPECT_EQ(range.first, half) << Complaints();
        }
        EXPECT_TRUE(ChipMemory() == expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Plugin, EveryDevice, testing::ValuesIn(ShippedChipIds()), ById);

class EveryFamily : public DeviceTest {
protected:
    static constexpr uint32_t kStart = 0x400;  // How much of the flash these tests program.

    void SetUp() override {
        Mount(GetParam());
        // Changes to protection ask for consent, and without a yes the tests could not go through
        // with them.
        user.answer = [](const std::string&) { return true; };
        Area("FLASH").FillRandomly();
        // The tests alter single option bytes and program the whole area, so the other bytes must
        // first hold what the chip has.
        ASSERT_DONE(EAllRead(Area("OPTIONS").index));
    }

    int ProgramStart() { return EProgArea(Area("FLASH").index, kFlash, kFlash + kStart - 1); }
    int VerifyStart() { return EVerifyArea(Area("FLASH").index, kFlash, kFlash + kStart - 1); }

    // Returns a reference into the area's buffer, so a value assigned through it is what the next
    // EProgAll() of the options writes.
    uint8_t& Option(const std::string& name) {
        const DeviceArea options = Area("OPTIONS");
        return options.At(options.AddressOf(name));
    }

    bool HasOption(const std::string& name) { return std::ranges::count(Area("OPTIONS").lineNames, name) != 0; }

    int ProgramOptions() {
        const int options = Area("OPTIONS").index;
        // Verifying starts only if programming succeeded.
        return EProgAll(options) && EVerifyAll(options);
    }
};

TEST_P(EveryFamily, AChangedOptionIsReadBack) {
    const uint8_t changed = Option("STARTUP") ^= 0x40;
    ASSERT_DONE(ProgramOptions());
    // Mounting again keeps the chip's contents, so the option is read back from the chip over the
    // other protocol.
    Mount(GetParam(), "JTAG");
    ASSERT_DONE(EAllRead(Area("OPTIONS").index));
    EXPECT_EQ(Option("STARTUP"), changed);
}

TEST_P(EveryFamily, ReadProtectionBlocksReadsAndItsRemovalErases) {
    ASSERT_DONE(ProgramStart());
    // Keeps the old value for the way back while 0xBB switches the protection on.
    const uint8_t unprotected = std::exchange(Option("READOUT"), 0xBB);
    ASSERT_DONE(EProgAll(Area("OPTIONS").index));
    EXPECT_THAT(user.questions.at(0), HasSubstr("*READ PROTECTION*"));
    // Closes the session, so that the refusal comes from a read that has to connect anew.
    ECloseComm();
    EXPECT_REFUSED(EAllRead(Area("FLASH").index), "The device is protected");

    Option("READOUT") = unprotected;
    ASSERT_DONE(ProgramOptions());
    EXPECT_THAT(Complaints(), HasSubstr("this will ERASE all the device flash memory"));
    // The whole memory is checked, not just the part programmed above. Flash that cannot be erased
    // by command ends up as zeros here, other flash as 0xFF.
    EXPECT_THAT(ChipMemory(), testing::Each(Area("FLASH").erasable ? 0xFF : 0x00));
    ASSERT_DONE(ProgramStart() && VerifyStart());
}

TEST_P(EveryFamily, WriteProtectionRefusesProgramming) {
    if (HasOption("GUARDS_0")) {
        // Either branch protects the beginning of the flash, where ProgramStart() writes: through
        // a bit of a guard byte, or through an area that starts at its first page.
        Option("GUARDS_0") ^= 0x01;
    } else {
        Option("GUARD_1A_FIRST") = 0;
    }
    ASSERT_DONE(ProgramOptions());
    // Taken after the options are programmed, so the comparison covers the refused attempt alone.
    const Bytes before = ChipMemory();
    EXPECT_REFUSED(ProgramStart(), "Programming failed. Device is Write Protected. Check Option bytes values");
    EXPECT_TRUE(ChipMemory() == before);
}

TEST_P(EveryFamily, RunsTheExampleInRam) {
    const std::string program = platform::PathToText(ProductDir() / "examples" / "ram_program.hex");
    ASSERT_DONE(ELoadFileExec(program.c_str(), ("DEVICE." + chip + ".Tessik").c_str()));
    EXPECT_THAT(user.notices, testing::ElementsAre(HasSubstr("press OK to Stop")));
    // Reads the single byte at offset 16, which is enough for 168.
    EXPECT_EQ(ChipMemory("backup.bin").at(4 * 4), 168);  // The primes below 1000.
}

// A chosen list of chips, unlike EveryDevice, which takes each shipped one.
INSTANTIATE_TEST_SUITE_P(Plugin, EveryFamily,
                         testing::Values("410", "430", "422", "440", "9A8", "413", "419", "452", "416", "427", "417",
                                         "415", "470", "495", "450"),
                         ById);

}  // namespace
}  // namespace kelmora::test
