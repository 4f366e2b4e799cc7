#include "platform/user.h"

#include <algorithm>

#include "platform/host.h"
#include "platform/native.h"

namespace kelmora::platform {
namespace {

constexpr Duration kPumpInterval = std::chrono::milliseconds(5);

}  // namespace

bool SomebodyToAsk() {
    return Host().confirm || native::SomebodyIsThere();
}

bool Confirm(const std::string& question) {
    return (Host().confirm ? Host().confirm : native::Confirm)(question.c_str());
}

void Notify(const std::string& title, const std::string& text) {
    (Host().notify ? Host().notify : native::Notify)(title.c_str(), text.c_str());
}

bool EscapePressed() {
    return (Host().escapePressed ? Host().escapePressed : native::EscapePressed)();
}

void KeepResponsive() {
    static Duration lastPump{};
    if (std::chrono::abs(Now() - lastPump) < kPumpInterval) return;
    (Host().pumpEvents ? Host().pumpEvents : native::PumpEvents)();
    lastPump = Now();
}

void WaitResponsively(Duration duration) {
    const Duration end = Now() + duration;
    for (Duration left = duration; left > Duration::zero(); left = end - Now()) {
        Sleep(std::min(left, kPumpInterval));
        KeepResponsive();
    }
}

}  // namespace kelmora::platform
