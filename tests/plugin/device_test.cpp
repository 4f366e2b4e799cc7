#include "tests/plugin/plugin_test.h"

namespace kelmora::test {
namespace {

using testing::HasSubstr;

class DeviceTest : public PluginTest, public testing::WithParamInterface<const char*> {
protected:
    void ProgramVerifyAndReadBack(const DeviceArea& area, const char* file, uint32_t seed) {
        area.FillRandomly(seed);
        const Bytes expected = area.Content();
        ASSERT_DONE(EProgAll(area.index));
        ASSERT_DONE(EVerifyAll(area.index));
        area.Fill(0x55);
        ASSERT_DONE(EAllRead(area.index));
        EXPECT_TRUE(area.Content() == expected);
        EXPECT_TRUE(ChipMemory(file) == expected);
    }
};

std::string ById(const testing::TestParamInfo<const char*>& info) {
    return info.param;
}

using Erasing = PluginTest;

TEST_F(Erasing, SaysWhatItErasesAndStartsOnlyWhereASectorDoes) {
    Mount("413");
    const DeviceArea flash = Area("FLASH");
    received.Clear();
    ASSERT_DONE(EEraseArea(flash.index, 0x08004000, 0x0800BFFF));
    EXPECT_EQ(received.warnings,
              (Texts{"  Sector 1 Erasing...", "  Sector 2 Erasing...", "  Blank Checking Sector 1 to Sector 2..."}));

    received.Clear();
    ASSERT_DONE(EEraseArea(flash.index, flash.First(), flash.Last()));
    EXPECT_EQ(received.warnings, (Texts{"  Mass Erasing device...", "  Blank Checking device..."}));

    received.Clear();
    EXPECT_EQ(EEraseArea(flash.index, 0x08001000, 0x08003FFF), 0);
    EXPECT_EQ(Complaints(),
              "Erasing not allowed from address 0x8001000: an erase must start at the start of a sector !\n");
}

using EveryDevice = DeviceTest;

TEST_P(EveryDevice, HoldsExactlyTheImage) {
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
        ASSERT_NO_FATAL_FAILURE(ProgramVerifyAndReadBack(flash, "flash.bin", ++seed));
        if (const DeviceArea data = Area("DATA")) ProgramVerifyAndReadBack(data, "data.bin", ++seed);
    }
}

TEST_P(EveryDevice, TakesItsOwnOptionsBack) {
    Mount(GetParam());
    const DeviceArea options = Area("OPTIONS");
    ASSERT_DONE(EAllRead(options.index));
    ASSERT_DONE(EProgAll(options.index));
    ASSERT_DONE(EVerifyAll(options.index));
    EXPECT_THAT(user.questions, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Plugin, EveryDevice,
                         testing::Values("410", "411", "412", "413", "414", "415", "416", "417", "418", "419", "420",
                                         "421", "422", "423", "424", "425", "427", "428", "429", "430", "431", "432",
                                         "433", "434", "435", "436", "437", "438", "439", "440", "441", "442", "444",
                                         "445", "446", "447", "448", "449", "450", "451", "452", "457", "458", "460",
                                         "461", "462", "463", "470", "495", "9A8", "9B0"),
                         ById);

class EveryFamily : public DeviceTest {
protected:
    static constexpr uint32_t kStart = 0x400;  // How much of the flash these tests program.

    void SetUp() override {
        Mount(GetParam());
        user.answer = [](const std::string&) { return true; };
        Area("FLASH").FillRandomly();
        ASSERT_DONE(EAllRead(Area("OPTIONS").index));
    }

    int ProgramStart() { return EProgArea(Area("FLASH").index, kFlash, kFlash + kStart - 1); }
    int VerifyStart() { return EVerifyArea(Area("FLASH").index, kFlash, kFlash + kStart - 1); }

    uint8_t& Option(const std::string& name) {
        const DeviceArea options = Area("OPTIONS");
        return options.At(options.AddressOf(name));
    }

    bool HasOption(const std::string& name) { return std::ranges::count(Area("OPTIONS").lineNames, name) != 0; }

    int ProgramOptions() {
        const int options = Area("OPTIONS").index;
        return EProgAll(options) && EVerifyAll(options);
    }
};

TEST_P(EveryFamily, AChangedOptionIsReadBack) {
    const uint8_t changed = Option("STARTUP") ^= 0x40;
    ASSERT_DONE(ProgramOptions());
    Mount(GetParam(), "JTAG");
    ASSERT_DONE(EAllRead(Area("OPTIONS").index));
    EXPECT_EQ(Option("STARTUP"), changed);
}

TEST_P(EveryFamily, ReadProtectionBlocksReadsAndItsRemovalErases) {
    ASSERT_DONE(ProgramStart());
    const uint8_t unprotected = std::exchange(Option("READOUT"), 0xBB);
    ASSERT_DONE(EProgAll(Area("OPTIONS").index));
    EXPECT_THAT(user.questions.at(0), HasSubstr("*READ PROTECTION*"));
    ECloseComm();
    EXPECT_REFUSED(EAllRead(Area("FLASH").index), "The device is protected");

    Option("READOUT") = unprotected;
    ASSERT_DONE(ProgramOptions());
    EXPECT_THAT(Complaints(), HasSubstr("this will ERASE all the device flash memory"));
    EXPECT_THAT(ChipMemory(), testing::Each(Area("FLASH").erasable ? 0xFF : 0x00));
    ASSERT_DONE(ProgramStart() && VerifyStart());
}

TEST_P(EveryFamily, WriteProtectionRefusesProgramming) {
    if (HasOption("GUARDS_0")) {
        Option("GUARDS_0") ^= 0x01;
    } else {
        Option("GUARD_1A_FIRST") = 0;
    }
    ASSERT_DONE(ProgramOptions());
    const Bytes before = ChipMemory();
    EXPECT_REFUSED(ProgramStart(), "Programming failed. Device is Write Protected. Check Option bytes values");
    EXPECT_TRUE(ChipMemory() == before);
}

TEST_P(EveryFamily, RewritingASectorLeavesItsNeighboursAlone) {
    const DeviceArea flash = Area("FLASH");
    ASSERT_DONE(EProgAll(flash.index));
    for (const AddressRange& sector : {flash.map.at(flash.map.size() / 2), flash.map.back()}) {
        std::fill(&flash.At(sector.first), &flash.At(sector.last) + 1, 0xFF);
        ASSERT_DONE((flash.erasable ? EEraseArea : EProgArea)(flash.index, sector.first, sector.last));
    }
    EXPECT_TRUE(ChipMemory() == flash.Content());
}

TEST_P(EveryFamily, RunsTheExampleInRam) {
    const std::string program = platform::PathToText(ProductDir() / "examples" / "ram_program.hex");
    ASSERT_DONE(ELoadFileExec(program.c_str(), ("DEVICE." + chip + ".Tessik").c_str()));
    EXPECT_THAT(user.notices, testing::ElementsAre(HasSubstr("press OK to Stop")));
    EXPECT_EQ(ChipMemory("backup.bin").at(4 * 4), 168);  // The primes below 1000.
}

INSTANTIATE_TEST_SUITE_P(Plugin, EveryFamily,
                         testing::Values("410", "430", "422", "440", "9A8", "413", "419", "452", "416", "427", "417",
                                         "415", "470", "495", "450"),
                         ById);

}  // namespace
}  // namespace kelmora::test
