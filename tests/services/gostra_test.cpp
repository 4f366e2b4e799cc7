/*
 * Reads keys, lists and sections of a nested configuration file through the C functions, from
 * files written into a scratch folder. The fixture makes that folder the working directory, so the
 * tests can name the file without a path. Answers land in one shared buffer, and Result turns a
 * status and that buffer into a single string, so that successes and failures are compared in the
 * same way.
 */
#include <gmock/gmock.h>

#include <array>

#include "services/include/gostra60.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class Gostra : public testing::Test {
protected:
    Gostra() { CSetWorkingDir((platform::PathToText(folder.Folder()) + "/").c_str()); }

    std::string Result(int status) { return status == 1 ? out.data() : std::string("failed: ") + CGetLastError(); }
    std::string Value(const char* section, const char* key) {
        return Result(CGetKeyValue("A.CNF", section, key, out.data()));
    }

    ScratchFolder folder;
    std::array<char, 256> out{};
};

// The file is written as a.cnf and read as A.CNF, so the case of its name must not matter. The
// case of keys and sections does: key and TOP.zulu are not found.
TEST_F(Gostra, ReadsKeysListsAndLines) {
    folder.Write("a.cnf",
                 "\xEF\xBB\xBF# A comment {\r\n"
                 "TOP {\r\n"
                 "  Zulu {\n"
                 "  }\n"
                 "\t Key  =  a = b # kept \r\n"
                 "\n"
                 "  [0x0-0xF]:Page 0\n"
                 "  v1 {\n"
                 "    2 (x*) {\n"
                 "      Key = short\n"
                 "    }\n"
                 "  }\n"
                 "  v1.2 (x*){\n"
                 "    Key = long\n"
                 "    Empty =\n"
                 "  }\n"
                 "}");
    EXPECT_EQ(Value("TOP", "Key"), "a = b # kept");
    // This path could also mean section 2 (x*) inside v1, whose Key is short. The section with the
    // dot in its own name wins, although v1 comes first in the file.
    EXPECT_EQ(Value("TOP.v1.2 (x*)", "Key"), "long");
    EXPECT_EQ(Value("TOP.v1.2 (x*)", "Empty"), "");
    // Only direct children are listed, so 2 (x*) inside v1 is left out.
    EXPECT_EQ(Result(CGetList("A.CNF", "TOP", out.data())), "Zulu\nv1\nv1.2 (x*)\n");
    EXPECT_EQ(Result(CGetSection("A.CNF", "TOP", out.data())), "Key  =  a = b # kept\n[0x0-0xF]:Page 0\n");

    EXPECT_EQ(Value("TOP", "key"), "failed: A.CNF: key key not found in section TOP");
    EXPECT_EQ(Value("TOP.zulu", "Key"), "failed: A.CNF: section TOP.zulu not found");
    EXPECT_EQ(Value("TOP.", "Key"), "failed: A.CNF: section TOP. not found");
}

TEST_F(Gostra, NamesTheFileAndLineOfAFault) {
    EXPECT_THAT(Value("A", "B"), AllOf(HasSubstr("Cannot read"), HasSubstr("A.CNF")));

    std::string deep;
    for (int level = 0; level < 100'000; ++level) deep += "A {\n";
    const std::pair<std::string, const char*> cases[] = {
        {"A {\n}\n}\n", "A.CNF, line 3: "},
        {"\nA {\n B {\n }\n", "A.CNF, line 2: "},
        {std::string("A {\n\0\n}", 7), "A.CNF, line 2: "},
        {deep, "A.CNF, line 65: "},
    };
    for (const auto& [text, place] : cases) {
        folder.Write("A.CNF", text);
        EXPECT_THAT(Value("A", "B"), HasSubstr(place));
    }
}

TEST_F(Gostra, FollowsAFileThatChanges) {
    folder.Write("A.CNF", "A {\nB = 1\n}");
    EXPECT_EQ(Value("A", "B"), "1");
    folder.Write("A.CNF", "A {\nB = 2\n}");  // The same size, and most likely the same file time.
    EXPECT_EQ(Value("A", "B"), "2");
    std::filesystem::remove(folder / "A.CNF");
    EXPECT_THAT(Value("A", "B"), HasSubstr("Cannot read"));
}

TEST_F(Gostra, ASizedReadNeverOverrunsItsBuffer) {
    folder.Write("A.CNF", "A {\nB = 1234\n}");
    // The value 1234 needs five bytes with its terminator. Given four, the call empties the buffer
    // instead of leaving 123 in it.
    EXPECT_EQ(CGetKeyValueN("A.CNF", "A", "B", out.data(), 4), GOSTRA_TOO_LONG);
    EXPECT_EQ(out[0], '\0');
    EXPECT_THAT(CGetLastError(), AllOf(HasSubstr("A.B is too long"), HasSubstr("limit is 3")));
    EXPECT_EQ(Result(CGetKeyValueN("A.CNF", "A", "B", out.data(), 5)), "1234");
}

TEST_F(Gostra, ANullPointerIsRefusedWithAnError) {
    folder.Write("A.CNF", "A {\nB = 1\nC {\n}\n}");
    EXPECT_FALSE(CGetKeyValue("A.CNF", "A", "B", nullptr));
    EXPECT_STREQ(CGetLastError(), "A.CNF: no room was given for the value of A.B");
    // The second call runs only if the first returned 0, so a false result means that both
    // refused, and the error text is the second one's.
    EXPECT_FALSE(CGetList("A.CNF", "A", nullptr) || CGetSectionN("A.CNF", "A", nullptr, 10));
    EXPECT_STREQ(CGetLastError(), "A.CNF: no room was given for section A");
    EXPECT_FALSE(CGetKeyValue("A.CNF", nullptr, "B", out.data()) || CGetKeyValue(nullptr, "A", "B", out.data()));
    EXPECT_EQ(Value("A", "B"), "1");
}

}  // namespace
}  // namespace kelmora::test
