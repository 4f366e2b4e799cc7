/*
 * Sends text commands to the library with no chip connected and checks the return code, the error
 * number and the pending answer of each. Without a chip, a well-formed command that needs one ends
 * in ChipNotInitialized, so that error also proves that its line was parsed and its parameters
 * accepted. The last test follows the commands into a spy file.
 */
#include <gmock/gmock.h>

#include "tests/mendo/client.h"
#include "tests/mendo/error_codes.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;
using testing::Not;

TEST(DirectCommands, AnswerAndFailAsListedWithoutAChip) {
    // The answer to the command that is sent before each row; a row that expects it says that its
    // own command leaves the pending answer alone. The s suffix keeps the final zero, which a
    // plain C string would lose.
    const std::string kept = "Not Available\0"s;
    // No bytes at all, unlike the "\0"s of other rows, which is an answer of a single zero.
    const std::string emptied;
    const std::string noInfo = "No info\0"s;
    // Some rows mark limits. A pattern of 512 hex digits, or 256 bytes, passes and 513 is too
    // large, an error that comes before the one for an odd digit count, as in 0xA. The count of
    // loadmem must match its text: 3 fits abc, 4 does not.
    const struct {
        std::string line;
        int error;
        std::string answer;
    } cases[] = {
        {"", 0, kept},
        {" \tmachine ?", 0, noInfo},
        {"machine foo", Code(mendo::Error::Parser), noInfo},
        {"MACHINE", Code(mendo::Error::Parser), kept},
        {"machineversion", Code(mendo::Error::Parser), kept},
        {"machine version", Code(mendo::Error::NoTarget), "Error while getting emulator version\0"s},
        {"monitorversion", 0, "Error while getting monitor version\0"s},
        {"discrepancy", 0, kept},
        {"gdb_info", 0, "\0"s},
        {"help  trace   clear", 0, "Clear the trace contents.\0"s},
        {"help trace\tclear", 0, "Unknown command\0"s},
        {"help extended_features", 0, "\0"s},
        {"trace get status", 0, kept},
        {"trace display 5 -from 0x2 -save out.txt", 0, kept},
        {"trace set mode PCDATA circular", 0, emptied},
        {"trace set mode PC", Code(mendo::Error::Parser), kept},
        {"fillmem 0 16 0xAB", Code(mendo::Error::ChipNotInitialized), kept},
        {"fillmem 0 16 " + std::string(512, 'A'), Code(mendo::Error::ChipNotInitialized), kept},
        {"fillmem 0 16 " + std::string(513, 'A'), Code(mendo::Error::PatternTooLarge), kept},
        {"fillmem 0 16 \"" + std::string(1000, 'A') + '"', Code(mendo::Error::Parser), kept},
        {"fillmem 0 16 0xA", Code(mendo::Error::BadParameters), kept},
        {"fillmem 0 16 GG", Code(mendo::Error::BadParameters), kept},
        {"fillmem 0 0x10000 AB", Code(mendo::Error::BadParameters), kept},
        {"fillmem 0x100000000 1 AB", Code(mendo::Error::BadParameters), kept},
        {"fillmem 0 1.5 AB", Code(mendo::Error::Parser), kept},
        {"loadmem 0 3 abc", Code(mendo::Error::ChipNotInitialized), kept},
        {"loadmem 0 4 abc", Code(mendo::Error::BadParameters), kept},
        {"loadmem 0 3 \"abc", Code(mendo::Error::Parser), kept},
        {"spyclose -a", Code(mendo::Error::Parser), emptied},
        {"icdbreak -info", Code(mendo::Error::ChipNotInitialized), emptied},
        {"icdbreak -get BK1", Code(mendo::Error::ChipNotInitialized), kept},
        {"icdbreak -get bk1", Code(mendo::Error::Parser), kept},
        {"icdbreak -set CR 0x28 1", Code(mendo::Error::ChipNotInitialized), kept},
        {"directbreak enable", Code(mendo::Error::ChipNotInitialized), emptied},
        {"mcuoption -show", 0, "Options not retrieved\0"s},
        {"mcuoption -set ROP", Code(mendo::Error::Parser), kept},
        {"mcuoption -set ROP  Level 1  ", Code(mendo::Error::ChipNotInitialized), kept},
        {"mcuoption -endack", Code(mendo::Error::ChipNotInitialized), kept},
        {"mcuoption enable", Code(mendo::Error::Parser), kept},
    };
    for (const auto& row : cases) {
        // Cut short because some patterns are hundreds of characters long.
        SCOPED_TRACE(row.line.substr(0, 60));
        // Puts a known answer in place, so that the row shows whether its command replaces,
        // empties or keeps it.
        ASSERT_EQ(DiDirectCommand("mcuoption -info", 0), DI_OK);
        EXPECT_EQ(DiDirectCommand(row.line.c_str(), 0) == DI_OK, row.error == 0);
        // Taking the error also clears it, so that it cannot leak into the next row.
        EXPECT_EQ(TakeErrorNumber(), row.error);
        EXPECT_EQ(TakeAnswer(), row.answer);
    }
}

TEST(DirectCommands, HelpListsItsTopicsAndNothingRunsAsynchronously) {
    ASSERT_EQ(DiDirectCommand("help", 0), DI_OK);
    // The refused command must leave the answer to help pending, which is why that is read only
    // afterwards.
    EXPECT_EQ(DiDirectCommand("machine", 1), DI_NOT_IMPLEMENTED);
    EXPECT_THAT(TakeAnswer(), testing::StartsWith("help\nfillmem\nloadmem\nmachine version\n"));
}

TEST(DirectCommands, TheSpyFileGetsTheTraceUntilItIsClosed) {
    const ScratchFolder folder;
    const Path spy = folder / "spy.txt";
    // The path is quoted because it may contain spaces.
    ASSERT_EQ(DiDirectCommand(("spyopen \"" + platform::PathToText(spy) + "\" g").c_str(), 0), DI_OK);
    // The result is not checked, since setting an option fails without a chip; the trace must
    // record the command all the same.
    DiDirectCommand("mcuoption -set ROP  \"Level\" 1%s  ", 0);
    ASSERT_EQ(DiDirectCommand("spyclose", 0), DI_OK);
    DiDirectCommand("monitorversion", 0);

    // The quotes and outer spaces are gone, and %s must come through as plain text, not be taken
    // as a format.
    EXPECT_THAT(ReadText(spy), HasSubstr("option <ROP> value <Level 1%s>"));
    EXPECT_THAT(ReadText(spy), Not(HasSubstr("monitorversion")));
}

}  // namespace
}  // namespace kelmora::test
