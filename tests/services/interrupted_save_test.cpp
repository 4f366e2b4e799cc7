// A save that is cut short anywhere by a kill, in a process of its own.

#ifndef _WIN32
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "services/include/pelto60.h"
#include "tests/support/message_recorder.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using Clock = std::chrono::steady_clock;

/// Saves `image` whole to `path` in a child process, which is killed after `delay` unless it has finished by then.
void SaveKilledAfter(const std::string& path, const Bytes& image, Clock::duration delay) {
    const AddressRange range{0, static_cast<uint32_t>(image.size() - 1)};
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) _exit(FSaveFile(path.c_str(), image.data(), &range, 1) ? 0 : 1);

    const Clock::time_point deadline = Clock::now() + delay;
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        ended = waitpid(child, &status, 0);
    }
    ASSERT_EQ(ended, child);
    ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "the save failed";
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
        SaveKilledAfter(paths[which], images[which], std::chrono::minutes(1));
        longest = std::max(longest, Clock::now() - start);
        texts[which] = ReadText(paths[which]);
    }

    // Kills that fall all over the save, from before it starts to after it ends, each time replacing the other image.
    constexpr int kKills = 24;
    const std::string& path = paths[0];
    for (int kill = 0; kill <= kKills; ++kill) {
        const std::string before = ReadText(path);
        const size_t now = before == texts[0] ? 0 : 1;
        SaveKilledAfter(path, images[1 - now], longest * kill / kKills);

        const std::string after = ReadText(path);
        ASSERT_TRUE(after == texts[0] || after == texts[1]) << "a mixture after a kill at " << kill << "/" << kKills;
    }
    SaveKilledAfter(path, images[1], std::chrono::minutes(1));
    EXPECT_EQ(ReadText(path), texts[1]);
}

}  // namespace
}  // namespace kelmora::test
#endif
