/*
 * Exercises the platform layer against real files, libraries and a scripted user. The tests cover
 * number parsing, lookup of paths and libraries, version data, event pumping during waits, and
 * file replacement. They share process-wide state such as the current directory, so a test that
 * changes it must put it back.
 */
#include <gmock/gmock.h>

#include "platform/files.h"
#include "platform/library.h"
#include "platform/text.h"
#include "platform/user.h"
#include "platform/version.h"
#include "tests/support/scratch.h"
#include "tests/support/test_host.h"

namespace kelmora::test {
namespace {

using namespace std::chrono_literals;
using platform::Library;
using platform::LibraryFileName;

// TakeNumber() removes what it has read from the front of the text. "0x" yields 0 and leaves "x",
// since no hexadecimal digit follows. Without a value, as for a sign or a number beyond 32 bits,
// the text stays whole.
TEST(Text, NumbersAreReadInCNotation) {
    const struct {
        std::string_view text;
        std::optional<uint32_t> value;
        std::string_view rest;
    } cases[] = {
        {"42]", 42, "]"}, {" 0X1f-", 31, "-"}, {"010", 8, ""}, {"0xFFFFFFFF", 0xFFFFFFFF, ""},
        {"0x", 0, "x"},   {"-1", {}, "-1"},    {"", {}, ""},   {"0x100000000", {}, "0x100000000"},
    };
    for (const auto& expected : cases) {
        std::string_view text = expected.text;
        EXPECT_EQ(TakeNumber(text), expected.value) << expected.text;
        EXPECT_EQ(text, expected.rest);
    }
}

TEST(Paths, NamesFromDataMatchIgnoringCaseAndSeparator) {
    const ScratchFolder folder;
    folder.Write("Config/Monitor.S19", "found");
    EXPECT_EQ(ReadText(platform::Locate(folder.Folder(), "CONFIG\\monitor.s19")), "found");
    // This name carries its own folder, so it is found although the search is given another one.
    EXPECT_EQ(ReadText(platform::Locate(ProductDir(), platform::PathToText(folder / "config/MONITOR.s19"))), "found");
}

TEST(Libraries, NeverComeFromTheCurrentDirectory) {
    const ScratchFolder folder;
    // A real library is copied, so that a refusal cannot come from a file that would not load
    // anyway.
    std::filesystem::copy_file(ProductDir() / LibraryFileName("gostra60"), folder / LibraryFileName("Planted"));
    const Path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Folder());
    for (const char* name : {"Planted.dll", "./Planted.dll", ""}) {
        const Library library(name);
        EXPECT_FALSE(library) << name;
        EXPECT_NE(library.Error(), "");
    }
    // Later tests depend on the old directory. The checks above are EXPECTs, which do not leave
    // the test, so a failure still gets here.
    std::filesystem::current_path(previous);

    // The pointer is tested but not called, since the temporary Library ends with this statement.
    EXPECT_TRUE(Library("..\\BIN\\Gostra60.DLL").Find<const char*()>("CGetLastError"));
}

TEST(Versions, AreReadFromTheModulesFile) {
    using Status = platform::ModuleVersion::Status;
    const auto version = platform::ReadModuleVersion(ProductDir() / LibraryFileName("lumic60"));
    EXPECT_EQ(version.status, Status::Found);
    EXPECT_EQ(version.fileVersion, KELMORA_VERSION);
    EXPECT_EQ(version.productVersion, KELMORA_VERSION);
    EXPECT_THAT(version.language, testing::StartsWith("English"));

    EXPECT_EQ(platform::ReadModuleVersion(SourceDir() / "README.md").status, Status::NoInformation);
}

TEST(User, WindowEventsArePumpedDuringAWaitButNotAtEveryCall) {
    const PolledClock clock;
    ScriptedUser user;
    platform::WaitResponsively(1s);
    EXPECT_GE(clock.Elapsed(), 1s);
    // At least one pump for every 10 ms of the wait, on average.
    EXPECT_GE(user.pumps, 100);

    user.pumps = 0;
    for (int poll = 0; poll < 100; ++poll) platform::KeepResponsive();
    // 100 quick calls may pump 10 to 25 times, which is once in four to ten calls.
    EXPECT_THAT(user.pumps, testing::AllOf(testing::Ge(10), testing::Le(25)));
}

#ifndef _WIN32
TEST(User, WithNobodyToAskTheAnswerIsNo) {
    EXPECT_FALSE(platform::Confirm("Lock the chip?"));
}

TEST(Files, AReplacedFileKeepsItsPermissionsAndItsLinks) {
    namespace fs = std::filesystem;
    const ScratchFolder folder;
    const Path file = folder.Write("file", "old");
    fs::permissions(file, fs::perms::owner_all);
    fs::create_symlink(file, folder / "link");

    // A false result means success. Had the link itself been replaced, file would still hold
    // "old".
    EXPECT_FALSE(platform::WriteAtomically(folder / "link", "new"));
    EXPECT_EQ(ReadText(file), "new");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_all);
    // Only the file and its link remain, so no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Folder()), {}), 2);
}
#endif

}  // namespace
}  // namespace kelmora::test
