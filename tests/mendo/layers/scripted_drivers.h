#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/library.h"

namespace kelmora::test {

/// What a scripted driver is to answer, and what it has been asked.
struct DriverScript {
    uint8_t mode = 1;
    uint16_t bufferLength = 64;
    uint8_t apiVersion = 1;
    std::deque<uint8_t> statuses;  ///< Then `lastingStatus`.
    uint8_t lastingStatus = 0;
    std::vector<std::string> calls;

    uint8_t NextStatus() {
        if (statuses.empty()) return lastingStatus;
        const uint8_t status = statuses.front();
        statuses.pop_front();
        return status;
    }
};

/// Has the driver called `name` follow this script.
struct ScriptedDriver : DriverScript {
    explicit ScriptedDriver(const char* name) : library(name) {
        library.Find<void(DriverScript*)>("FollowScript")(this);
    }

    platform::Library library;
};

}  // namespace kelmora::test
