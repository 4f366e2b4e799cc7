#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace kelmora::test {

/// While it lives, the loaded libraries have a clock that advances by a millisecond with each poll and never sleeps,
/// so time-outs pass at once and always after the same number of polls.
class PolledClock {
public:
    PolledClock();
    ~PolledClock();
    PolledClock(const PolledClock&) = delete;
    PolledClock& operator=(const PolledClock&) = delete;

    /// A longer step makes for fewer polls.
    void SetStep(platform::Duration step);

    [[nodiscard]] platform::Duration Elapsed() const;

private:
    int64_t start_;
};

/// While it lives, it is the user whom the loaded libraries ask.
class ScriptedUser {
public:
    ScriptedUser();
    ~ScriptedUser();
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    std::function<bool(const std::string& question)> answer = [](const std::string&) { return false; };
    std::function<bool()> escapePressed = [] { return false; };

    std::vector<std::string> questions;
    std::vector<std::string> notices;
    int pumps = 0;
};

}  // namespace kelmora::test
