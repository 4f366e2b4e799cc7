#pragma once

#include "platform/clock.h"
#include "platform/user.h"

namespace kelmora::jtagswd {

/// Asks `done` until it says so, and keeps the window alive meanwhile. False after the time-out. The last question is
/// put when the time is already over, so a host that was held up never blames the target.
template <typename Done>
bool PollUntil(platform::Duration timeout, platform::Duration pause, Done done) {
    const platform::Deadline deadline(timeout);
    for (;;) {
        platform::KeepResponsive();
        const bool expired = deadline.Expired();
        if (done()) return true;
        if (expired) return false;
        platform::Sleep(pause);
    }
}

inline constexpr platform::Duration kNoPause{};

}  // namespace kelmora::jtagswd
