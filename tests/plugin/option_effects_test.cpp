#include <algorithm>
#include <map>

#include "platform/host.h"
#include "tests/plugin/plugin_test.h"

namespace kelmora::test {
namespace {

using testing::HasSubstr;
using testing::Not;

/// How the options that a chip already has, and its supply, change what the plug-in does.
class OptionEffects : public PluginTest {
protected:
    using Changes = std::map<std::string, uint8_t>;

    void Start(const char* id) {
        Mount(id);
        user.answer = [](const std::string&) { return true; };
        Area("FLASH").FillRandomly();
        ASSERT_DONE(EAllRead(Area("OPTIONS").index));
    }

    int ProgramOptions(const Changes& changes) {
        const DeviceArea options = Area("OPTIONS");
        for (const auto& [name, value] : changes) options.At(options.AddressOf(name)) = value;
        return EProgAll(options.index);
    }

    int SetOptions(const Changes& changes) { return ProgramOptions(changes) && EVerifyAll(Area("OPTIONS").index); }
    int ProgramStart() { return EProgArea(Area("FLASH").index, kFlash, kFlash + 0x3FF); }
};

TEST_F(OptionEffects, EachChipReadsItsOwnExecuteOnlyAreas) {
    const std::pair<const char*, Changes> cases[] = {
        {"470", {{"PCROP_A_START_LOW", 0}, {"PCROP_A_START_HIGH", 0}, {"PCROP_A_START_TOP", 0xFE}}},
        {"495", {{"PCROP_B_START_LOW", 0}, {"PCROP_B_START_HIGH", 0}}},
        {"452", {{"PCROP_SECTORS", 1}}},
        {"450", {{"PCROP_1_START", 0}}},
    };
    for (const auto& [id, changes] : cases) {
        SCOPED_TRACE(id);
        Start(id);
        ASSERT_DONE(SetOptions(changes));
        EXPECT_REFUSED(ProgramStart(), "Programming failed. Device has PcRop option enabled.");
    }
}

TEST_F(OptionEffects, PcropGoesOnlyTogetherWithTheReadProtection) {
    const struct {
        const char* id;
        const char* option;
        uint8_t on, off;
    } cases[] = {{"423", "GUARDS_8", 0xBF, 0x3F}, {"427", "PCROP", 1, 0}, {"417", "PCROP", 1, 0}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        Start(row.id);
        ASSERT_DONE(SetOptions({{row.option, row.on}}));
        EXPECT_REFUSED(ProgramOptions({{row.option, row.off}}), "PcRop can only be disabled when RDP is unprotected");

        ASSERT_DONE(SetOptions({{row.option, row.on}, {"READOUT", 0xBB}}));
        EXPECT_REFUSED(ProgramOptions({{"READOUT", 0xAA}}), "PcRop must be disabled when RDP is unprotected.");
        ASSERT_DONE(SetOptions({{row.option, row.off}}));
        EXPECT_THAT(Complaints(), HasSubstr("Disabling PcRop option!"));
        ASSERT_DONE(ProgramStart());
    }
}

TEST_F(OptionEffects, NewReadProtectionCanStillBeVerified) {
    for (const char* id : {"410", "440", "413", "463", "419", "449", "452", "416", "417", "415", "450"}) {
        SCOPED_TRACE(id);
        Start(id);
        ASSERT_DONE(SetOptions({{"READOUT", 0xBB}}));
        EXPECT_REFUSED(ProgramStart(), "The device is protected");
    }
}

TEST_F(OptionEffects, WithNobodyToAskEvenASecondAttemptProtectsNothing) {
    Start("413");
    platform::OfferedServices().confirm = nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_REFUSED(ProgramOptions({{"READOUT", 0xCC}}), "Option programming aborted !");
    }
    ASSERT_DONE(EBlankAll(Area("FLASH").index));
}

TEST_F(OptionEffects, TheReadProtectionWarningCanBeDeclinedUntilTheNextSelection) {
    Start("410");
    const uint8_t unprotected = Area("OPTIONS").At(Area("OPTIONS").AddressOf("READOUT"));
    const auto protectAndLift = [&] {
        const size_t asked = user.questions.size();
        EXPECT_EQ(ProgramOptions({{"READOUT", 0xBB}}), 1) << Complaints();
        ECloseComm();
        EXPECT_EQ(ProgramOptions({{"READOUT", unprotected}}), 1) << Complaints();
        return Texts(user.questions.begin() + static_cast<std::ptrdiff_t>(asked), user.questions.end());
    };
    const auto selectAgain = [&] {
        ASSERT_DONE(ESelectDevice(chip.c_str()));
        ASSERT_DONE(EAllRead(Area("OPTIONS").index));
    };
    const auto bothQuestions = testing::ElementsAre(
        HasSubstr("*READ PROTECTION*"),
        "Do you want the READ Protection Warning to be displayed on next programmings in this configuration ?\n");

    user.answer = [](const std::string& question) { return !question.starts_with("Do you want the READ"); };
    EXPECT_THAT(protectAndLift(), bothQuestions);
    EXPECT_THAT(protectAndLift(), testing::IsEmpty());
    selectAgain();
    EXPECT_THAT(protectAndLift(), bothQuestions);

    ASSERT_DONE(ESetPreferences(1, 0));
    EXPECT_THAT(protectAndLift(), testing::IsEmpty());
    selectAgain();
    EXPECT_THAT(protectAndLift(), testing::IsEmpty());
}

TEST_F(OptionEffects, AProtectionByteOutsideTheTableCountsAsNone) {
    for (const char* index : {"0", "21"}) {
        EditConfiguration("DBCFILE.CNF", "ProtectionByte = ", std::string("ProtectionByte = ") + index + "\nUnused = ");
        Start("410");
        ASSERT_DONE(ProgramOptions({{"READOUT", 0xBB}}));
        EXPECT_THAT(user.questions, testing::IsEmpty());
        ECloseComm();
        std::filesystem::remove_all(bench / chip);
    }
}

TEST_F(OptionEffects, ASecondBankRenumbersTheSectors) {
    const struct {
        const char* id;
        uint32_t flashKb;
        Changes changes;
        uint32_t offset, size;
        const char* text;
    } cases[] = {
        {"419", 1024, {{"GUARDS_8", 0x7F}}, 0x80000, 0x4000, "Sector 12 Erasing...(DB1M option bit enabled)"},
        {"451", 2048, {{"GUARDS_8", 0xDF}}, 0x100000, 0x4000, "Sector 12 Erasing...(DUAL BANK option bit enabled)"},
        {"415", 512, {{"STARTUP", 0xEF}}, 0x40000, 0x800, "Sector 256 Erasing...(DUAL BANK option bit enabled)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        bench.Set("FlashSize", row.flashKb);
        Start(row.id);
        ASSERT_DONE(SetOptions(row.changes));
        ECloseComm();
        Bytes expected(row.flashKb << 10, 0);
        WriteBytes(bench.MemoryFile(chip), expected);

        ASSERT_DONE(EEraseArea(Area("FLASH").index, kFlash + row.offset, kFlash + row.offset + row.size - 1));
        EXPECT_THAT(Complaints(), HasSubstr(row.text));
        std::fill_n(expected.begin() + row.offset, row.size, 0xFF);
        EXPECT_TRUE(ChipMemory() == expected);
    }
}

TEST_F(OptionEffects, TheProgrammingWidthFollowsTheSupply) {
    for (const char* volts : {"3.3", "2.5", "1.8"}) {
        SCOPED_TRACE(volts);
        bench.Set("Voltage", volts);
        Start("458");
        const DeviceArea flash = Area("FLASH");
        ASSERT_DONE(EEraseAll(flash.index) && EProgAll(flash.index));
        EXPECT_THAT(Complaints(), Not(HasSubstr("VDD")));
        EXPECT_TRUE(ChipMemory() == flash.Content());
    }
}

TEST_F(OptionEffects, AWatchdogThatCannotBeRefreshedNeverPassesABlankCheck) {
    Start("410");
    ASSERT_DONE(SetOptions({{"STARTUP", 0xFE}}));
    Bytes flash = ChipMemory();
    flash.at(0x11) = 0;
    WriteBytes(bench.MemoryFile(chip), flash);

    const auto check = [this] {
        std::filesystem::remove(bench / "commands");
        const int result = EBlankArea(Area("FLASH").index, kFlash, kFlash + 0xFF);
        ECloseComm();
        return result;
    };
    EXPECT_REFUSED(check(), "Blank checking failed at address 0x8000011");
    for (uint64_t command = bench.Commands(); command > 0; --command) {
        bench.Set("FailAt", command);
        EXPECT_EQ(check(), 0) << "command " << command;
    }
}

TEST_F(OptionEffects, OneTimeMemoryIsProgrammedOnce) {
    for (const char* id : {"413", "415"}) {
        SCOPED_TRACE(id);
        Start(id);
        const DeviceArea otp = Area("OTP");
        const uint32_t last = otp.First() + 63;
        otp.FillRandomly();
        ASSERT_DONE(EBlankAll(otp.index) && EProgArea(otp.index, otp.First(), last)
                    && EVerifyArea(otp.index, otp.First(), last));
        otp.FillRandomly(2);
        EXPECT_FALSE(EProgArea(otp.index, otp.First(), last) && EVerifyArea(otp.index, otp.First(), last));
        EXPECT_REFUSED(EVerifyArea(otp.index, otp.First(), last), "only One Time Programming");
    }
}

}  // namespace
}  // namespace kelmora::test
