#pragma once

#include <atomic>
#include <cstdint>

#include "debug-interface/include/mendo.h"

namespace kelmora::mendo {

/// The library's way back to the debugger: the abort poll, progress, and news of comparators.
class DebuggerCallbacks {
public:
    void SetPoll(di_poll_callback_t poll) { poll_ = poll; }
    bool Add(uint32_t type, di_event_callback_t callback);

    void Cancel();

    /// A cancel belongs to the call that it interrupts: one given between calls is forgotten when the next starts.
    void StartCall();
    /// Whether the current call has been cancelled.
    [[nodiscard]] bool CallCancelled() const { return callCancelled_; }

    /// Gives the debugger a turn. True, once, when it has cancelled.
    bool AbortProcess();

    void StartFeedback(uint32_t total, const char* text);
    void SetFeedback(uint32_t done, const char* text);
    void StopFeedback();

    /// DI_COMPARATOR_TAKEN or DI_COMPARATOR_FREED, once for each of `count` comparators.
    void NotifyExternBreakpoint(int action, int count) const;

private:
    template <typename... Arguments>
    void ReportProgress(int step, const char* doing, Arguments... arguments) const;

    di_poll_callback_t poll_ = nullptr;
    di_event_callback_t onProgress_ = nullptr;
    di_event_callback_t onExternBreakpoint_ = nullptr;
    std::atomic<bool> cancelled_ = false;
    bool callCancelled_ = false;
    bool progressActive_ = false;
};

}  // namespace kelmora::mendo
