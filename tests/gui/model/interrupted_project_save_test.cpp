// A project save that is cut short anywhere by a kill, in a process of its own.

#include "gui/model/document.h"
#include "tests/gui/model/model_fixture.h"
#include "tests/support/full_disk.h"
#include "tests/support/killed_child.h"

namespace kelmora::gui {
namespace {

using namespace test;
using Clock = std::chrono::steady_clock;
using kelmora::test::FullDisk;
using kelmora::test::RunKilledAfter;

TEST(InterruptedProjectSave, AKillAtAnyPointLeavesTheOldFileOrTheNewOne) {
    const Configuration configuration(Area("FLASH", "CSectorFlashVw", "[0x0-0xFF]:S0"));
    RecordingHardware::Instance();
    const MessageRecorder received;
    CUmbrinDoc document;
    FakeFrame frame(document);
    document.SetFrame(&frame);
    const std::string path =
        configuration.Write("p.kmj", "[Last Settings]\nPROTOCOL=Wire\nDEVICE=Chip\nHardware=Tool\nPort=USB\n");
    ASSERT_TRUE(document.OpenProject(path));

    // A long project, saved in two versions by saves that nothing stops, and how long that takes.
    CAreaFileList& files = *document.GetAreas().FindFiles(document.GetAreas().Keys().at(0));
    for (int file = 0; file < 2000; ++file) files.Add(Format("program-%04d.hex", file), "");
    const auto saveVersion = [&](uint32_t version) {
        document.ProjectSettings().SetInt(CPrjSettings::kStep, version);
        return document.DoFileSave();
    };
    std::array<std::string, 2> texts;
    Clock::duration longest{};
    for (uint32_t version = 0; version < texts.size(); ++version) {
        const Clock::time_point start = Clock::now();
        ASSERT_TRUE(RunKilledAfter([&] { return saveVersion(version); }, std::chrono::minutes(1)));
        longest = std::max(longest, Clock::now() - start);
        texts[version] = ReadText(path);
    }
    ASSERT_NE(texts[0], texts[1]);

    // Kills at moments all over the save, and where the file being written reaches a point of its length; each save
    // replaces the other version.
    constexpr int kKills = 24;
    for (int kill = 0; kill <= 2 * kKills; ++kill) {
        const uint32_t now = ReadText(path) == texts[0] ? 0 : 1;
        const bool byLength = kill > kKills;
        const rlim_t room = texts[1 - now].size() * (kill - kKills) / (kKills + 1);
        ASSERT_TRUE(RunKilledAfter(
            [&] {
                const FullDisk disk(byLength ? room : RLIM_INFINITY, FullDisk::Writer::IsKilled);
                return saveVersion(1 - now);
            },
            byLength ? std::chrono::minutes(1) : longest * kill / kKills));

        const std::string after = ReadText(path);
        ASSERT_TRUE(after == texts[0] || after == texts[1]) << "a mixture after kill " << kill;
        if (byLength) {
            EXPECT_EQ(after, texts[now]) << "a save that was killed at " << room << " bytes";
        }
    }
}

}  // namespace
}  // namespace kelmora::gui
