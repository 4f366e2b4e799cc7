// A save that is cut short anywhere by a kill, in a process of its own.

#ifndef _WIN32
#include <gmock/gmock.h>

#include "services/include/pelto60.h"
#include "tests/support/killed_child.h"
#include "tests/support/message_recorder.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using Clock = std::chrono::steady_clock;

bool Save(const std::string& path, const Bytes& image) {
    const AddressRange range{0, static_cast<uint32_t>(image.size() - 1)};
    return FSaveFile(path.c_str(), image.data(), &range, 1) == 1;
}

TEST(InterruptedSave, AKillAtAnyPointLeavesTheOldFileOrTheNewOne) {
    const ScratchFolder folder;
    const MessageRecorder received;
    const std::array images{RandomBytes(4 << 20, 1), RandomBytes(4 << 20, 2)};
    const std::array paths{folder.Write("a.hex", ""), folder.Write("b.hex", "")};

    // Each image's file as a save that nothing stops writes it, and how long that takes.
    std::array<std::string, 2> texts;
    Clock::duration longest{};
    for (size_t which = 0; which < images.size(); ++which) {
        const Clock::time_point start = Clock::now();
        ASSERT_TRUE(RunKilledAfter([&] { return Save(paths[which], images[which]); }, std::chrono::minutes(1)));
        longest = std::max(longest, Clock::now() - start);
        texts[which] = ReadText(paths[which]);
    }

    // Kills that fall all over the save, from before it starts to after it ends, each time replacing the other image.
    constexpr int kKills = 24;
    const std::string& path = paths[0];
    for (int kill = 0; kill <= kKills; ++kill) {
        const size_t now = ReadText(path) == texts[0] ? 0 : 1;
        ASSERT_TRUE(RunKilledAfter([&] { return Save(path, images[1 - now]); }, longest * kill / kKills));

        const std::string after = ReadText(path);
        ASSERT_TRUE(after == texts[0] || after == texts[1]) << "a mixture after a kill at " << kill << "/" << kKills;
    }
    ASSERT_TRUE(RunKilledAfter([&] { return Save(path, images[1]); }, std::chrono::minutes(1)));
    EXPECT_EQ(ReadText(path), texts[1]);
}

}  // namespace
}  // namespace kelmora::test
#endif
