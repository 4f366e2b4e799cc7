#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace kelmora::test {

/// Runs `work` in a child process, which is killed with SIGKILL after `delay` unless it has ended by then. False when
/// the child could not be started, or ended by itself without `work` returning true.
template <typename Work>
bool RunKilledAfter(Work work, std::chrono::steady_clock::duration delay) {
    const pid_t child = fork();
    if (child == -1) return false;
    if (child == 0) _exit(work() ? 0 : 1);

    const auto deadline = std::chrono::steady_clock::now() + delay;
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        ended = waitpid(child, &status, 0);
    }
    return ended == child && (WIFSIGNALED(status) || WEXITSTATUS(status) == 0);
}

}  // namespace kelmora::test
