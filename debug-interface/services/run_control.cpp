#include "debug-interface/services/run_control.h"

namespace kelmora::mendo {
namespace {

const char* NameOf(ResetMode mode) {
    switch (mode) {
        case ResetMode::Entry: return "BIVO ENTRY";
        case ResetMode::Srst: return "SRST";
        case ResetMode::EntryTestMode: return "TEST";
        case ResetMode::LeaveTestMode: return "Other";
        case ResetMode::HotPlug: return "HOT PLUG";
        default: return nullptr;
    }
}

}  // namespace

bool RunControl::SendChipReset(ResetMode mode) {
    if (!debuggee_.RequireMcu("mendoSendChipResetCmd")) return false;
    const char* name = NameOf(mode);
    if (!name) return Fail(Error::BadParameters, "mendoSendChipResetCmd: bad reset mode: %d", static_cast<int>(mode));
    if (!debuggee_.RequireTarget("mendoSendChipResetCmd")) return false;

    mendoTrace("mendoSendChipResetCmd (%s)", name);
    lastAction_ = Action::Reset;
    const bool halted = debuggee_.CoreIs(RunState::Halted);
    if (!debuggee_.target->Reset(mode)) return ForgetStall();
    if (halted) {
        if (!debuggee_.target->UpdateCoreStatus()) return ForgetStall();
        // That has saved the context; a second time would save our own state in place of the application's.
        if (debuggee_.CoreIs(RunState::Stalled)) lastAction_ = Action::None;
    }
    return AfterReset(mode) || ForgetStall();
}

/// A reset cut short may or may not have reset the chip. Its stall is taken as new, so that the next poll, or the
/// debugger's next write, saves the context and unlocks the memories again; the poll then finishes the reset's work if
/// the chip was reset. The context is saved there, and not once more for the reset.
bool RunControl::ForgetStall() {
    debuggee_.target->ForgetStall();
    if (lastAction_ == Action::Reset) lastAction_ = Action::None;
    return false;
}

bool RunControl::AfterReset(ResetMode mode) {
    if (!debuggee_.RequireMcu("mendoResetChip")) return false;
    debuggee_.changes.chipReset = true;
    if (mode != ResetMode::Srst) {
        return debuggee_.target->IsHotPlug() || protection_.DisableMemoryWriteProtections()
            || Traced("Failure while disabling Flash protection");
    }

    if (!LiftReadOutProtection()) return false;
    if (lastAction_ == Action::Reset) {
        lastAction_ = Action::None;
        if (!SaveUserContext()) return false;
        debuggee_.target->NoteStalledByReset();
    }
    mendoTrace("Restore ICC cell values");
    settings_.RestoreAfterReset();
    return dmOptions_.Apply();
}

bool RunControl::Continue() {
    if (!debuggee_.RequireMcu("mendoChipContinue") || !debuggee_.RequireTarget("mendoChipContinue")
        || !debuggee_.RequireStopped("Continue")) {
        return false;
    }
    // A continue that fails has not released the core, and leaves the last action as it was.
    if (!debuggee_.target->Go()) return false;
    lastAction_ = Action::Continue;
    return true;
}

bool RunControl::Step() {
    if (debuggee_.cells.Count() == 0) return Fail(Error::NoHardwareStep, "Hard step not available");
    if (!debuggee_.RequireTarget("mendoStepHard") || !debuggee_.RequireStopped("Step")) return false;
    if (!debuggee_.target->StepHard()) return false;
    lastAction_ = Action::Step;
    return true;
}

bool RunControl::Stop() {
    if (!debuggee_.RequireTarget("DiExecStop")) return false;
    lastAction_ = Action::Stop;
    return debuggee_.target->Abort();
}

bool RunControl::SaveUserContext() {
    cDbgTarget& target = *debuggee_.target;
    if (!protection_.ManageFlashAfterBreak() || !debuggee_.cells.DumpAll(target.Link())) return false;
    // The chip may lack more than the changes made while it ran: a call cut short may have left a cell unwritten.
    settings_.RestoreAfterReset();
    settings_.RestoreUnsent();
    if (debuggee_.cells.Count() != 0) debuggee_.cells.Control().Set(DmReg::Cr1, cr1::kWatchdogOff);
    return target.ReadContext(debuggee_.context);
}

bool RunControl::RestoreUserContext() {
    cDbgTarget& target = *debuggee_.target;
    if (protection_.ManageFlashBeforeGo() && target.WriteContext(debuggee_.context)
        && debuggee_.cells.RestoreAll(target.Link())) {
        return true;
    }
    if (!ErrorIs(Error::ResetDuringContext) || !AfterReset(ResetMode::Srst)) return false;
    mendoClearError();
    return true;
}

void RunControl::KeepStopped() {
    // The memories that were locked again for the application are ours again.
    if (!protection_.ManageFlashAfterBreak()) mendoTrace("Failure while unlocking the memories after a failed release");
}

/// A TMU that cannot be asked, or that refuses the keys, has recorded its error and does not stop the sequence.
bool RunControl::LiftReadOutProtection() {
    bool on = false;
    if (!tmu_.IsAvailable() || !tmu_.IsRopOn(on) || !on || !tmu_.Unlock() || tmu_.HasRemovedProtection()) return true;
    return cTmu::FailStillProtected();
}

}  // namespace kelmora::mendo
