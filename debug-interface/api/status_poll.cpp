#include "debug-interface/api/status_poll.h"

namespace kelmora::mendo {
namespace {

constexpr const char* kStateNames[] = {"LOST", "RUNNING", "HALTED", "STALLED"};

bool Report(di_exec_status_t& status, uint32_t cause, const char* text) {
    status.cause = cause;
    status.text = text;
    return true;
}

}  // namespace

bool StatusPoll::GetStatus(di_exec_status_t& status) {
    if (!debuggee_.RequireConfigured() || !debuggee_.RequireTarget("DiExecGetStatus")) return false;
    debuggee_.hotPlugInit = false;
    if (!debuggee_.target->UpdateCoreStatus()) return false;

    const CoreStatus core = debuggee_.target->Status();
    const bool described = core.state == RunState::Stalled
        ? setup_.RunDeferredDieIdCheck() && DescribeStall(core, status)
        : Report(status, DI_CAUSE_NONE, core.state == RunState::Halted ? "no_access" : nullptr);
    mendoTrace("Emulator returned status %s (stopReason = 0x%02x (%s), ICD cell ID = %zu)",
               kStateNames[static_cast<int>(core.state)], static_cast<int>(core.reason),
               described && status.text ? status.text : "", core.cell);
    return described;
}

bool StatusPoll::DescribeStall(const CoreStatus& core, di_exec_status_t& status) {
    switch (core.reason) {
        case StopReason::Reset: return Report(status, DI_CAUSE_OTHER, "Chip Reset") && ResumeAfterReset(status);
        case StopReason::UserStop: return Report(status, DI_CAUSE_USER_STOP, "User stop");
        case StopReason::Bk1: DescribeComparatorHit(core.cell, Comparator::Bk1, status); return true;
        case StopReason::Bk2: DescribeComparatorHit(core.cell, Comparator::Bk2, status); return true;
        case StopReason::Step: return Report(status, DI_CAUSE_STEP, "Single Step");
        case StopReason::ExternalTrigger: return Report(status, DI_CAUSE_OTHER, "Stop by external trigger");
        case StopReason::ExternalBreak: return Report(status, DI_CAUSE_OTHER, "External break");
        case StopReason::SoftwareBreak: break;
        case StopReason::Unknown:
            if (debuggee_.cells.Count() == 0) break;
            return Fail(Error::UnknownStopReason, "Unknown stop reason on DM generation 2: 0x%02x",
                        static_cast<int>(core.reason));
    }
    return Report(status, DI_CAUSE_BREAKPOINT, "Break on software breakpoint");
}

void StatusPoll::DescribeComparatorHit(size_t cell, Comparator comparator, di_exec_status_t& status) {
    const int number = comparator == Comparator::Bk1 ? 1 : 2;
    const auto owner = services_.breakpoints.FindOwner(cell, comparator);
    text_ = owner ? Format("Break on GDB breakpoint BK%d", number)
                  : Format("Break on advanced breakpoint BK%d of Debug Module %zu", number, cell);
    status.breakpointId = owner ? static_cast<int32_t>(*owner) : -1;
    Report(status, owner ? DI_CAUSE_BREAKPOINT : DI_CAUSE_OTHER, text_.c_str());
}

bool StatusPoll::ResumeAfterReset(di_exec_status_t& status) {
    RunControl& run = services_.run;
    if (!run.AfterReset(ResetMode::Srst)) return false;
    const bool wasStepping = run.LastAction() == RunControl::Action::Step;
    if (!wasStepping && run.LastAction() != RunControl::Action::Continue) return true;
    mendoTrace("Application reset detected: sending %s command", wasStepping ? "step" : "continue");
    if (!(wasStepping ? run.Step() : run.Continue())) return false;
    services_.breakpoints.Arm();
    return Report(status, DI_CAUSE_NONE, nullptr);
}

}  // namespace kelmora::mendo
