#include "debug-interface/services/debugger_callbacks.h"

#include "debug-interface/services/failure.h"

namespace kelmora::mendo {
namespace {

constexpr uint32_t kSmallestReportedTotal = 1024;

}  // namespace

bool DebuggerCallbacks::Add(uint32_t type, di_event_callback_t callback) {
    mendoTrace("->DiMendoAddCallback(0x%x)", type);
    switch (type) {
        case DI_EVENT_EXTERN_BREAKPOINT: onExternBreakpoint_ = callback; return true;
        case DI_EVENT_PROGRESS: onProgress_ = callback; return true;
        case 0x200:
        case 0x4000:
        case 0x8000: return true;  // Events that a single-wire target never has.
        default:
            return Fail(Error::NotImplemented, "->DiMendoAddCallback: not used callback (%d)", static_cast<int>(type));
    }
}

void DebuggerCallbacks::Cancel() {
    mendoTrace("->DiMendoCancel()");
    cancelled_ = true;
    Fail(Error::Interrupted);
}

void DebuggerCallbacks::StartCall() {
    cancelled_ = false;
    callCancelled_ = false;
}

bool DebuggerCallbacks::AbortProcess() {
    if (poll_) poll_();
    if (!cancelled_.exchange(false)) return false;
    mendoTrace("->mendoAbortProcess()");
    callCancelled_ = true;
    return true;
}

template <typename... Arguments>
void DebuggerCallbacks::ReportProgress(int step, const char* doing, Arguments... arguments) const {
    if (!progressActive_ || !onProgress_) return;
    int32_t code = 1;
    onProgress_(DI_EVENT_PROGRESS, step, &code, arguments...);
    if (code != 0) mendoTrace("Error when %s current feedback display (code: %d)\n", doing, code);
}

void DebuggerCallbacks::StartFeedback(uint32_t total, const char* text) {
    mendoTrace("->mendoStartFeedback(%u, %s)", total, text);
    if (progressActive_ || total < kSmallestReportedTotal || !onProgress_) return;
    progressActive_ = true;
    ReportProgress(DI_PROGRESS_START, "starting", total, text);
}

void DebuggerCallbacks::SetFeedback(uint32_t done, const char* text) {
    mendoTrace("->mendoSetFeedback(%u, %s)", done, text);
    ReportProgress(DI_PROGRESS_UPDATE, "updating", done, text);
}

void DebuggerCallbacks::StopFeedback() {
    mendoTrace("->mendoStopFeedback()");
    ReportProgress(DI_PROGRESS_STOP, "stopping");
    progressActive_ = false;
}

void DebuggerCallbacks::NotifyExternBreakpoint(int action, int count) const {
    for (int i = 0; i < count && onExternBreakpoint_; ++i) {
        int32_t result = DI_NOT_IMPLEMENTED;
        onExternBreakpoint_(DI_EVENT_EXTERN_BREAKPOINT, action, static_cast<void*>(nullptr), di_extern_bkpt_t{128, {}},
                            "Extern breakpoint set/remove", uint32_t{0}, &result);
    }
}

}  // namespace kelmora::mendo
