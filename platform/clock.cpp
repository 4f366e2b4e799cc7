#include "platform/clock.h"

#include <thread>

#include "platform/host.h"

namespace kelmora::platform {

Duration Now() {
    if (const auto now = Host().nowMicroseconds) return Duration(now());
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

void Sleep(Duration duration) {
    if (const auto sleep = Host().sleepMicroseconds) {
        sleep(duration.count());
    } else {
        std::this_thread::sleep_for(duration);
    }
}

}  // namespace kelmora::platform
