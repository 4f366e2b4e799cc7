/*
 * Puts a scripted clock and user into the platform's offered services for as long as their objects
 * live. The services reach them through file-wide variables, so only one of each may live at a
 * time.
 */
#include "tests/support/test_host.h"

#include "platform/host.h"

namespace kelmora::test {
namespace {

int64_t microseconds = 0;
int64_t microsecondsPerPoll = 0;
ScriptedUser* user = nullptr;

}  // namespace

// The time runs on from earlier clocks, so Elapsed() counts from the value found here.
PolledClock::PolledClock() : start_(microseconds) {
    SetStep(std::chrono::milliseconds(1));
    // Each poll advances the time before returning it: from 0, at 1000 microseconds a step, the
    // fifth poll returns 5000.
    platform::OfferedServices().nowMicroseconds = [] { return microseconds += microsecondsPerPoll; };
    platform::OfferedServices().sleepMicroseconds = [](int64_t duration) { microseconds += duration; };
}

PolledClock::~PolledClock() {
    platform::OfferedServices().nowMicroseconds = nullptr;
    platform::OfferedServices().sleepMicroseconds = nullptr;
}

void PolledClock::SetStep(platform::Duration step) {
    microsecondsPerPoll = step.count();
}

platform::Duration PolledClock::Elapsed() const {
    return platform::Duration(microseconds - start_);
}

ScriptedUser::ScriptedUser() {
    user = this;
    platform::HostServices& services = platform::OfferedServices();
    // The question is recorded before answer runs, which gets a reference to the stored text.
    services.confirm = [](const char* question) { return user->answer(user->questions.emplace_back(question)); };
    services.notify = [](const char* /*title*/, const char* text) { user->notices.emplace_back(text); };
    services.pumpEvents = [] { ++user->pumps; };
    services.escapePressed = [] { return user->escapePressed(); };
}

ScriptedUser::~ScriptedUser() {
    platform::HostServices& services = platform::OfferedServices();
    services.confirm = nullptr;
    services.notify = nullptr;
    services.pumpEvents = nullptr;
    services.escapePressed = nullptr;
    user = nullptr;
}

}  // namespace kelmora::test
