#include "platform/text.h"
#include "services/configuration.h"
#include "tests/plugin/plugin_test.h"

namespace kelmora::test {
namespace {

class ShippedData : public PluginTest {
protected:
    [[nodiscard]] uint8_t DefaultOf(const std::string& optionByte) const {
        const std::string section = "DEVICE." + chip + ".Tessik.Tab.OPTIONS." + optionByte;
        const auto text = config::Value(config::kDeviceFile, section, "BlankValue", 8);
        return static_cast<uint8_t>(ParseNumber(text.value_or("")).value());
    }

    /// Programs the chip's present options, but for one byte.
    int SetOption(const std::string& name, uint8_t value) {
        const DeviceArea options = Area("OPTIONS");
        if (!EAllRead(options.index)) return 0;
        options.At(options.AddressOf(name)) = value;
        return EProgAll(options.index);
    }
};

TEST_F(ShippedData, TheDefaultOptionsAreThoseOfANewChip) {
    const Texts ids = ShippedChipIds();
    ASSERT_THAT(ids, testing::Contains("410"));
    for (const std::string& id : ids) {
        Mount(id);
        const DeviceArea options = Area("OPTIONS");
        ASSERT_DONE(EAllRead(options.index));
        for (const std::string& name : options.lineNames) {
            EXPECT_EQ(options.At(options.AddressOf(name)), DefaultOf(name)) << id << " " << name;
        }
    }
}

TEST_F(ShippedData, TheLastGuardOfEachLayoutProtectsTheEndOfTheFlash) {
    struct Case {
        const char *id, *option;
        uint8_t value;
    };
    for (const Case& guard : {Case{"430", "GUARDS_24", 0x7F},
                              {"440", "GUARDS_8", 0x7F},
                              {"413", "GUARDS_8", 0xF7},
                              {"419", "GUARDS_20", 0xF7},
                              {"451", "GUARDS_8", 0xF7},
                              {"437", "GUARDS_120", 0x80},
                              {"447", "GUARDS_40", 0x80},
                              {"415", "GUARD_2B_LAST", 0xFF},
                              {"470", "GUARD_2B_LAST", 0xFF},
                              {"495", "GUARD_2A_LAST", 0xFF},
                              {"450", "GUARDS_8", 0x7F}}) {
        SCOPED_TRACE(guard.id);
        Mount(guard.id);
        ASSERT_DONE(SetOption(guard.option, guard.value));
        const DeviceArea flash = Area("FLASH");
        flash.FillRandomly();
        ASSERT_DONE(EProgArea(flash.index, kFlash, kFlash + 0xFF));
        EXPECT_REFUSED(EProgArea(flash.index, flash.Last() - 0xFF, flash.Last()), "Device is Write Protected");
    }
}

TEST_F(ShippedData, TheSecondBankOfAReducedFlashIsErasedByItsOwnNumbers) {
    struct Case {
        const char *id, *option;
        uint8_t value;
        uint32_t kibibytes, firstSector;
    };
    for (const Case& part : {Case{"419", "GUARDS_8", 0x7F, 1024, 0x4000},
                             {"415", "STARTUP", 0xEF, 512, 0x800},
                             {"461", "STARTUP", 0xEF, 256, 0x800},
                             {"470", "STARTUP", 0xEF, 1024, 0x1000},
                             {"451", "GUARDS_8", 0xDF, 2048, 0x4000}}) {
        SCOPED_TRACE(part.id);
        bench.Set("FlashSize", part.kibibytes);
        Mount(part.id);
        ASSERT_DONE(SetOption(part.option, part.value));
        Bytes expected(ChipMemory().size(), 0);
        WriteBytes(bench.MemoryFile(chip), expected);

        const uint32_t bank = part.kibibytes * 512;
        ASSERT_DONE(EEraseArea(Area("FLASH").index, kFlash + bank, kFlash + bank + part.firstSector - 1));
        std::fill_n(expected.begin() + bank, part.firstSector, 0xFF);
        EXPECT_TRUE(ChipMemory() == expected);
    }
}

TEST_F(ShippedData, ExecuteOnlyCodeCannotBeReadUntilTheFlashIsWiped) {
    user.answer = [](const std::string&) { return true; };
    struct Case {
        const char *id, *option;
        uint8_t value;
    };
    for (const Case& pcrop : {Case{"421", "GUARDS_8", 0xBF}, {"427", "PCROP", 1}, {"450", "PCROP_1_START", 0}}) {
        SCOPED_TRACE(pcrop.id);
        Mount(pcrop.id);
        ASSERT_DONE(SetOption(pcrop.option, pcrop.value));
        EXPECT_REFUSED(EAllRead(Area("FLASH").index), "Error while reading address 0x8000000");
        ASSERT_DONE(SetOption("READOUT", 0xBB));
        ECloseComm();

        const DeviceArea options = Area("OPTIONS");
        for (const std::string& name : options.lineNames) options.At(options.AddressOf(name)) = DefaultOf(name);
        ASSERT_DONE(EProgAll(options.index) && EVerifyAll(options.index));
        ASSERT_DONE(EAllRead(Area("FLASH").index));
    }
}

TEST_F(ShippedData, ChipProtectionIsForGood) {
    user.answer = [](const std::string&) { return true; };
    for (const char* id : {"422", "440", "413", "452", "416", "417", "415", "450"}) {
        SCOPED_TRACE(id);
        Mount(id);
        ASSERT_DONE(SetOption("READOUT", 0xCC));
        ECloseComm();
        EXPECT_REFUSED(EProgAll(Area("OPTIONS").index), "Protection Level 2, no more communication is possible");
    }
}

TEST_F(ShippedData, OneTimeProgrammableAreasTakeTheirImage) {
    for (const char* id : {"413", "451", "415"}) {
        SCOPED_TRACE(id);
        Mount(id);
        const DeviceArea otp = Area("OTP");
        otp.FillRandomly();
        ASSERT_DONE(EBlankAll(otp.index) && EProgAll(otp.index) && EVerifyAll(otp.index));
        EXPECT_TRUE(ChipMemory("otp.bin") == otp.Content());
    }
}

TEST_F(ShippedData, TheAliasAndTheCustomDeviceLeadToTheChip) {
    Mount("410");
    ASSERT_DONE(ESelectDevice("STARTER-KIT"));
    const DeviceArea whole = Area("FLASH");
    whole.FillRandomly();
    Bytes expected = whole.Content();
    ASSERT_DONE(EProgAll(whole.index));

    ASSERT_DONE(ESelectDevice("CUSTOM-410*"));
    const DeviceArea application("CUSTOM-410*", "FLASH");
    ASSERT_DONE(EEraseArea(application.index, application.First(), application.Last()));
    std::fill(expected.begin() + 0x2000, expected.end(), 0xFF);
    EXPECT_TRUE(ChipMemory() == expected);
}

TEST_F(ShippedData, TheFirmwareStartsAfterItIsVerified) {
    Mount("410");
    const DeviceArea flash = Area("FLASH");
    flash.Fill(0xFF);
    ASSERT_DONE(ELoadFile(platform::PathToText(ProductDir() / "examples" / "firmware.hex").c_str(), flash.index));
    ASSERT_DONE(EProgAll(flash.index) && EVerifyAll(flash.index));
    EXPECT_THAT(Complaints(), testing::HasSubstr("Reset done, device Running"));
    const Bytes backup = ChipMemory("backup.bin");
    EXPECT_EQ(std::string(backup.begin(), backup.begin() + 9), "Kelmora \x01");
}

}  // namespace
}  // namespace kelmora::test
