#pragma once

#include <chrono>

namespace kelmora::platform {

using Duration = std::chrono::microseconds;

/// Time since some fixed moment; it never runs backwards. All time-outs and waits go by this clock, which the hosting
/// program may replace (host.h).
Duration Now();

void Sleep(Duration duration);

class Deadline {
public:
    explicit Deadline(Duration timeout) : end_(Now() + timeout) {}

    [[nodiscard]] bool Expired() const { return Now() >= end_; }

private:
    Duration end_;
};

}  // namespace kelmora::platform
