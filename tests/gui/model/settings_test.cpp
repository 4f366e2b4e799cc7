/*
 * Checks how settings travel between memory and storage: a parsed profile text, strategies that
 * read and write the keys of one section, and settings tables that load from and save to a
 * strategy. The project file tests put known text on disk, call the strategy and compare the
 * file's exact text, line endings included. A strategy has to be given its section before it is
 * used. The registry tests work on the application's own profile instead, and the last one finds
 * that file through XDG_CONFIG_HOME, which must be set for the run.
 */
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "gui/model/profile_file.h"
#include "gui/model/settings.h"
#include "gui/model/strategy.h"
#include "tests/support/scratch.h"

namespace kelmora::gui {
namespace {

using test::ReadText;
using testing::HasSubstr;

/// A project file in a scratch folder, with its strategy set to one section.
class ProfileTest : public testing::Test {
protected:
    // The body runs after all members are built, so path is ready here. No file is written yet;
    // each test stores its own text first.
    ProfileTest() { strategy.SetFileAndSection(path, "Last Settings"); }

    void Store(const std::string& text) const { test::WriteText(folder / "a.kmj", text); }

    // Has to stay above path, which is made from it.
    const test::ScratchFolder folder;
    const std::string path = platform::PathToText(folder / "a.kmj");
    CProfileStrategy strategy;
};

TEST_F(ProfileTest, ReadsNumbersWithTheirBaseAndKeepsTheDefaultWithoutOne) {
    // The header differs in case from the section set in the fixture, line endings are mixed and E
    // has blanks around its value; none of this may hinder a read.
    Store("[last settings]\nA=0x1F\r\nB=010\r\nC=abc\r\nD=\r\nE = 7 \r\n");
    // 0x1F is 16 + 15 = 31 and the leading zero makes 010 octal, so 8. Text without digits, such
    // as abc, reads as 0 and still counts as success.
    const std::pair<const char*, uint32_t> cases[] = {{"A", 31}, {"B", 8}, {"C", 0}, {"E", 7}};
    for (const auto& [key, expected] : cases) {
        // 99 is also the default passed in, so an expected value can only come from the file.
        uint32_t value = 99;
        EXPECT_TRUE(strategy.ReadInt(key, 99, value)) << key;
        EXPECT_EQ(value, expected) << key;
    }
    // An empty value and an absent key both fail, yet the call still fills in the default: value
    // starts at 0 and ends at 5.
    for (const char* key : {"D", "Missing"}) {
        uint32_t value = 0;
        EXPECT_FALSE(strategy.ReadInt(key, 5, value));
        EXPECT_EQ(value, 5u) << key;
    }
    // Missing was the last key to fail. The message gives the section as the caller spelled it,
    // not as the file does.
    EXPECT_THAT(strategy.GetLastErrorText(), HasSubstr(" Read failed in " + path + " for [Last Settings] Missing\n"));
}

TEST_F(ProfileTest, WritesIntoItsSectionAndKeepsEverythingElse) {
    Store("; made by hand\r\n[Other]\r\nkeep = this\r\n\r\n[LAST SETTINGS]\r\nport=LPT1\r\n");
    EXPECT_TRUE(strategy.WriteString("Port", "USB"));
    // The number is above 2147483647, so a detour through a signed 32-bit integer would show up as
    // a negative value.
    EXPECT_TRUE(strategy.WriteInt("Count", 4000000000u));
    strategy.SetFileAndSection(path, "New");
    EXPECT_TRUE(strategy.WriteString("Key", "C:\\a b\\c.hex"));
    // The section header keeps its spelling while the key takes the caller's, port becoming Port.
    // Count goes to the end of its section, before the new one, and added lines end in CRLF like
    // the rest.
    EXPECT_EQ(ReadText(folder / "a.kmj"),
              "; made by hand\r\n[Other]\r\nkeep = this\r\n\r\n[LAST SETTINGS]\r\nPort=USB\r\nCount=4000000000\r\n\r\n"
              "[New]\r\nKey=C:\\a b\\c.hex\r\n");

    std::string value;
    EXPECT_TRUE(strategy.ReadString("KEY", {}, value));
    EXPECT_EQ(value, "C:\\a b\\c.hex");
    // Outside a batch the deletion reaches the file at once.
    EXPECT_TRUE(strategy.DeleteSection());
    EXPECT_THAT(ReadText(folder / "a.kmj"), testing::Not(HasSubstr("[New]")));
}

TEST_F(ProfileTest, EmptyValueFailsAndLongValueIsCut) {
    Store("[Last Settings]\nEmpty=\nLong=" + std::string(1500, 'x') + "\n");
    std::string value = "old";
    // A stored empty text clears value and fails without using the default, whereas the missing
    // key below succeeds with it. ReadInt differs: there a missing key fails.
    EXPECT_FALSE(strategy.ReadString("Empty", "default", value));
    EXPECT_EQ(value, "");
    EXPECT_TRUE(strategy.ReadString("Long", {}, value));
    // Of the 1500 characters stored, 1023 come back, and the cut is not reported as a failure.
    EXPECT_EQ(value.size(), 1023u);
    EXPECT_TRUE(strategy.ReadString("Missing", "default", value));
    EXPECT_EQ(value, "default");
}

TEST_F(ProfileTest, BatchReplacesTheFileInOneStepOrNotAtAll) {
    Store("[Last Settings]\nPort=USB\n");
    strategy.BeginBatch();
    EXPECT_TRUE(strategy.DeleteSection());
    EXPECT_TRUE(strategy.WriteString("Device", "Chip"));
    // The two calls above succeeded, but their changes stay out of the file until Commit.
    EXPECT_EQ(ReadText(folder / "a.kmj"), "[Last Settings]\nPort=USB\n");
    strategy.Abandon();
    EXPECT_EQ(ReadText(folder / "a.kmj"), "[Last Settings]\nPort=USB\n");

    strategy.BeginBatch();
    EXPECT_TRUE(strategy.DeleteSection());
    EXPECT_TRUE(strategy.WriteString("Device", "Chip"));
    EXPECT_TRUE(strategy.Commit());
    // Port is gone and Device is there, so the deletion and the write arrived together.
    EXPECT_EQ(ReadText(folder / "a.kmj"), "[Last Settings]\nDevice=Chip\n");
}

TEST(ProfileFileTest, SectionsAndKeysMatchIgnoringCase) {
    // The text opens with a UTF-8 byte order mark, which must not hide the first header and does
    // not come back from Text.
    ProfileFile file = ProfileFile::Parse("\xEF\xBB\xBF[Area]\nFile0=a\n[area]\nFile0=b\n");
    EXPECT_EQ(file.Get("AREA", "file0"), "a");
    // With two sections of the same name, reading and writing both use the first, so b stays
    // untouched.
    file.Set("aReA", "FILE0", "c");
    EXPECT_EQ(file.Text(), "[Area]\nFILE0=c\n[area]\nFile0=b\n");
    EXPECT_TRUE(file.RemoveSection("AREA"));
    EXPECT_FALSE(file.HasSection("area")) << "a second section of the name goes too";
    file.Set("Area", "File0", "d");
    EXPECT_EQ(file.Text(), "[Area]\nFile0=d\n");
}

TEST(SettingsTest, LoadingFromAnEmptySectionKeepsEveryValueAndLeavesTheTableClean) {
    const test::ScratchFolder folder;
    CProfileStrategy strategy;
    strategy.SetFileAndSection(platform::PathToText(folder / "p.kmj"), "Last Settings");
    CPrjSettings settings;
    settings.SetInt(CPrjSettings::kStep, 5);
    settings.SetFlag(CPrjSettings::kSecureMode, true);
    EXPECT_TRUE(settings.IsDirty());
    // Nothing was stored in the file, so no key is found. Loading still succeeds and makes the
    // current values the clean state.
    EXPECT_TRUE(settings.LoadFrom(&strategy));
    EXPECT_FALSE(settings.IsDirty());
    EXPECT_EQ(settings.GetInt(CPrjSettings::kStep), 5u);
    EXPECT_TRUE(settings.GetFlag(CPrjSettings::kSecureMode));

    // Setting a value that is already there is no change, so the table stays clean.
    settings.SetInt(CPrjSettings::kStep, 5);
    settings.SetFlag(CPrjSettings::kSecureMode, true);
    EXPECT_FALSE(settings.IsDirty());
    settings.ClearFlags();
    EXPECT_FALSE(settings.IsDirty());
    EXPECT_FALSE(settings.GetFlag(CPrjSettings::kSecureMode));
}

TEST(SettingsTest, SavesUnderItsNamesAndReadsThemBack) {
    const test::ScratchFolder folder;
    const std::string path = platform::PathToText(folder / "p.kmj");
    CProfileStrategy strategy;
    strategy.SetFileAndSection(path, "Last Settings");
    CDefaultSettings settings;
    settings.SetString(CDefaultSettings::kLogFile, "/tmp/log");
    EXPECT_TRUE(settings.SaveTo(&strategy));
    // This flag was never set here, so the 1 is the table's built-in default.
    EXPECT_THAT(ReadText(folder / "p.kmj"), HasSubstr("\nVerify after programming=1\n"));
    EXPECT_THAT(ReadText(folder / "p.kmj"), HasSubstr("\nLog file=/tmp/log\n"));

    // Replaces the whole file, leaving out the key of the activity flag set next.
    test::WriteText(folder / "p.kmj", "[Last Settings]\nVerify after programming=0\nLog file=\n");
    settings.SetFlag(CDefaultSettings::kLogActivity, true);
    EXPECT_TRUE(settings.LoadFrom(&strategy));
    EXPECT_FALSE(settings.GetFlag(CDefaultSettings::kVerifyAfterProgramming));
    EXPECT_TRUE(settings.GetFlag(CDefaultSettings::kLogActivity)) << "a missing key keeps the value";
    EXPECT_EQ(settings.GetString(CDefaultSettings::kLogFile), "") << "a stored empty text empties the string";
}

TEST(RegistryTest, KeepsEveryKeyAndGivesTheDefaultForAMissingOne) {
    CRegistryStrategy strategy;
    strategy.SetSection("Last Settings");
    EXPECT_TRUE(strategy.WriteString("DEVICE", "Chip"));
    EXPECT_TRUE(strategy.WriteInt("Count", 0x1F));
    // Reports success but removes nothing, as the reads below show; the project file strategy
    // really deletes.
    EXPECT_TRUE(strategy.DeleteSection());
    std::string text;
    uint32_t number = 0;
    EXPECT_TRUE(strategy.ReadString("DEVICE", {}, text));
    EXPECT_TRUE(strategy.ReadInt("Count", 0, number));
    EXPECT_EQ(text, "Chip");
    EXPECT_EQ(number, 31u);
    // Unlike the project file strategy, a missing number counts as success and leaves no error
    // text.
    EXPECT_TRUE(strategy.ReadInt("Missing", 7, number));
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(strategy.GetLastErrorText(), "");
}

TEST(RegistryTest, ADamagedProfileIsReportedAndNeverWrittenOver) {
    const platform::Path file = platform::PathFromText(std::getenv("XDG_CONFIG_HOME")) / profile::kOrganisation
        / (std::string(profile::kApplication) + ".conf");
    std::filesystem::create_directories(file.parent_path());
    // A good entry comes before the broken lines. Writing back only what could be parsed would
    // lose the rest, so the write has to be refused.
    const std::string damaged = "[Last%20Settings]\nDEVICE=Chip\n\"unclosed=\n[broken\n";
    test::WriteText(file, damaged);
    EXPECT_THAT(profile::Problem(), HasSubstr("cannot be read"));
    EXPECT_FALSE(profile::WriteText("Last Settings", "DEVICE", "Other"));
    EXPECT_EQ(ReadText(file), damaged);
}

}  // namespace
}  // namespace kelmora::gui
