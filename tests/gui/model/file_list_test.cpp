#include "gui/model/area_file_list.h"

#include "gui/model/strategy.h"
#include "tests/gui/model/model_fixture.h"

namespace kelmora::gui {
namespace {

using testing::ElementsAre;
using namespace test;

class FileListTest : public testing::Test {
protected:
    std::string File(const std::string& name, const std::string& text = "x") const { return folder.Write(name, text); }

    ScratchFolder folder;
    CAreaFileList list;
};

TEST_F(FileListTest, APathIsListedOnceAndKeepsOnlyItsOwnTag) {
    const std::string longer = File("a.hex2");
    const std::string path = File("a.hex");
    list.Add(longer, "");
    list.Add(path, "");
    list.Add(path, "0x1234");
    EXPECT_THAT(list.GetPaths(), ElementsAre(longer, path));
    EXPECT_EQ(list.TagOf(path), "0x1234");
    EXPECT_EQ(list.TagOf(longer), "");
    EXPECT_EQ(list.TagOf(folder.Write("a.he", "x")), "");

    const CAreaFileList copy = list;
    EXPECT_THAT(copy.GetPaths(), ElementsAre(longer, path));
    EXPECT_EQ(copy.TagOf(path), "") << "a copy has no tags until its files are loaded again";
}

TEST_F(FileListTest, SeesAnotherProgramChangeOrRemoveAFile) {
    const std::string path = File("a.hex");
    list.Add(path, "");
    EXPECT_FALSE(list.IsChangedOnDisk(path));
    WriteText(folder / "a.hex", "longer");
    EXPECT_TRUE(list.IsChangedOnDisk(path));
    list.RefreshTime(path);
    EXPECT_FALSE(list.IsChangedOnDisk(path));
    std::filesystem::remove(folder / "a.hex");
    EXPECT_TRUE(list.IsChangedOnDisk(path));
    EXPECT_FALSE(list.IsChangedOnDisk("/not/listed"));
}

TEST_F(FileListTest, ProjectSectionRoundTripSkipsEmptyEntries) {
    const std::string project = platform::PathToText(folder / "p.kmj");
    WriteText(folder / "p.kmj", "[FLASH]\nCount=2\nFile0=\nFile1=D:\\b.s19\n");
    CProfileStrategy strategy;
    strategy.SetFileAndSection(project, "FLASH");
    EXPECT_TRUE(list.LoadFrom(&strategy, "FLASH", true));
    EXPECT_THAT(list.GetPaths(), ElementsAre("D:\\b.s19"));
    EXPECT_FALSE(list.IsModified());

    list.Add("/c.hex", "");
    list.Add("/d.hex", "");
    EXPECT_TRUE(list.IsModified());
    strategy.DeleteSection();
    EXPECT_TRUE(list.SaveTo(&strategy));
    EXPECT_FALSE(list.IsModified());
    EXPECT_EQ(ReadText(folder / "p.kmj"), "[FLASH]\nCount=3\nFile0=D:\\b.s19\nFile1=/c.hex\nFile2=/d.hex\n");

    CAreaFileList unread;
    EXPECT_TRUE(unread.LoadFrom(&strategy, "FLASH", false));
    EXPECT_EQ(unread.GetCount(), 0);
    EXPECT_FALSE(unread.LoadFrom(nullptr, "FLASH", true));
}

TEST(FileFilterTest, TheLastProgramFileChoosesWhichFilterComesFirst) {
    const std::pair<const char*, bool> cases[] = {{"/a/b.S19", true}, {"c:\\x.SX", true}, {"f.hex", false},
                                                  {"f.mot", false},   {"f.s19x", true},   {"noext", false}};
    for (const auto& [path, motorola] : cases) {
        RememberFileFilter(path);
        EXPECT_EQ(GetFileFilter().starts_with("Motorola"), motorola) << path;
    }
    EXPECT_EQ(GetFileNameWithExt("D:\\work\\a.hex"), "a.hex");
    EXPECT_EQ(GetFileNameWithExt("/boards/b.s19"), "b.s19");
}

}  // namespace
}  // namespace kelmora::gui
