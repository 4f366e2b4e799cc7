/*
 * Checks what an error log leaves in its dump file and its trace file. Each test gets a fresh log
 * in a scratch folder, feeds it lines, calls Dump() and compares the resulting text. Lines wait in
 * memory until Dump(), while the trace is fed separately.
 */
#include "common/error_log.h"

#include <gmock/gmock.h>

#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

class ErrorLogTest : public testing::Test {
protected:
    ErrorLogTest() { log.SetDumpFile(dumpFile, true); }

    static std::vector<std::string> LinesOf(const Path& path) {
        const std::string text = ReadText(path);
        const auto lines = SplitLines(text);
        return {lines.begin(), lines.end()};
    }

    // The order matters: dumpFile is built from folder, and log is destroyed before the folder
    // that holds its files.
    ScratchFolder folder;
    Path dumpFile = folder / "Error.log";
    cErrLog log;
};

TEST_F(ErrorLogTest, DumpsTheLatestTwoHundredLinesOnce) {
    for (int i = 1; i <= 250; ++i) log.Print("line %d", i);
    log.Dump();
    log.Dump();

    const auto lines = LinesOf(dumpFile);
    // Three heading lines, 200 log lines and one closing line make 204. The oldest 50 of 250 are
    // gone, and the second Dump() adds nothing.
    ASSERT_EQ(lines.size(), 204u);
    EXPECT_EQ(lines[0], "******** xxx ********");
    EXPECT_THAT(lines[1], StartsWith("******************* MENDO DUMP => Date : "));
    EXPECT_EQ(lines[3], "line 51");
    EXPECT_EQ(lines[202], "line 250");
    EXPECT_EQ(lines[203], "**** End of MENDO DUMP ****");
}

TEST_F(ErrorLogTest, CutsLongLines) {
    const std::string longest(143, 'x');
    log.Print("%s", longest.c_str());
    // One character over the limit of 143: the y gives way to the mark.
    log.Print("%sy", longest.c_str());
    log.Dump();

    const auto lines = LinesOf(dumpFile);
    EXPECT_EQ(lines.at(3), longest);
    EXPECT_EQ(lines.at(4), longest + "[...]");
}

TEST_F(ErrorLogTest, AFullDumpFileStopsGrowing) {
    WriteText(dumpFile, std::string(1'000'000, '.'));
    log.Print("lost");
    log.Dump();
    EXPECT_EQ(ReadText(dumpFile).size(), 1'000'000u);

    // There is room again, yet nothing is written: the first Dump() discarded the line it could
    // not store.
    WriteText(dumpFile, "");
    log.Dump();
    EXPECT_EQ(ReadText(dumpFile), "");
}

TEST_F(ErrorLogTest, TracesPrintedLinesWhetherOrNotItRecords) {
    log.SetLogTraceOn(folder / "trace");
    log.RecordLine("ring only");
    // This stops the ring only; the trace still takes printed lines.
    log.SetRecording(false);
    log.Print("trace only");
    log.SetLogTraceOff();
    log.Print("nowhere");
    log.Dump();

    EXPECT_THAT(LinesOf(folder / "trace"), ElementsAre("cErrLog::SetLogTraceOn", "trace only"));
    const auto dump = LinesOf(dumpFile);
    EXPECT_THAT(std::vector(dump.begin() + 3, dump.end() - 1), ElementsAre("cErrLog::SetLogTraceOn", "ring only"));
}

}  // namespace
}  // namespace kelmora::test
