/*
 * Brings the chip's single-wire debug mode up and down and remembers the state it was left in.
 * Reset sends the entry modes through Enter, which repeats a failed sequence once if the chip then
 * shows no debug-module access; other modes go straight to the link. An entry sets the safe mask
 * in the CSR, which ResetSafeMaskBit clears later, and SwitchOff ends the mode. The flags active_,
 * safeMaskPending_ and debugModuleHeld_ carry the state from one call to the next.
 */
#include "debug-interface/target/wire_mode.h"

#include "debug-interface/errors/mendo_error.h"
#include "debug-interface/target/link_access.h"
#include "platform/clock.h"

namespace kelmora::mendo {
namespace {

using namespace std::chrono_literals;
using namespace bivo_csr;

constexpr auto kSettleTime = 20ms;

}  // namespace

bool WireMode::Reset(ResetMode mode) {
    switch (mode) {
        case ResetMode::Entry:
        case ResetMode::EntryTestMode:
        case ResetMode::HotPlug: return Enter(mode);
        // These two return without a wait; the modes under default are followed by the 20 ms
        // settling time.
        case ResetMode::Communication:
        case ResetMode::PinLow: return link_.Reset(mode);
        default: return ResetAndSettle(mode);
    }
}

bool WireMode::IsHalted(bool& halted) {
    uint8_t status = 0;
    if (!ReadCsr(status)) return LogFailure("Failed reading BIVO_CSR");
    halted = (status & kNoAccess) != 0;
    return true;
}

bool WireMode::ResetSafeMaskBit() {
    // The flag is cleared only after the steps below have succeeded, so a failed call can be
    // repeated.
    if (!safeMaskPending_) return true;
    uint8_t status = 0;
    if (!ReadCsr(status)) return LogFailure("Failed reading bivo csr (cDbgTarget::ResetSafeMaskBit)");

    // This kind of link gives up high speed too. The chip is told first, while the host still
    // talks at the old speed, and then the host follows.
    if (link_.Kind() == LinkKind::RLink) {
        if (!WriteCsr(MergeBits(status, 0, kSafeMask | kHighSpeed))) {
            return LogFailure("Failed configuring BIVO before Go (RLink)");
        }
        if (!link_.SetHostSpeedMode(HostSpeed::Low)) return LogFailure("Failed configuring speed mode on RLink");
    } else if (!WriteCsr(MergeBits(status, 0, kSafeMask))) {
        return LogFailure("Failed writing bivo csr (cDbgTarget::ResetSafeMaskBit)");
    }
    safeMaskPending_ = false;
    return true;
}

bool WireMode::SwitchOff(bool keep) {
    if (!active_) return true;
    // Nothing is sent to the chip here; clearing active_ makes further calls return at once until
    // the next entry.
    if (keep) {
        ErrorLog().Print("BIVO remains on when closing for validation purpose");
        active_ = false;
        return true;
    }
    uint8_t status = 0;
    // The off-at-reset bit must be in the CSR before the SRST that acts on it. After a failure
    // active_ stays true, so the next call tries again.
    const bool off = (ReadCsr(status) || LogFailure("Failed reading BIVO_CSR"))
        && (WriteCsr(status | kDebugModuleAccess | kOffAtReset) || LogFailure("Failed setting BIVO_CSR[RST]"))
        && (ResetAndSettle(ResetMode::Srst) || LogFailure("Failed switching the BIVO off"));
    active_ = !off;
    return off;
}

/// An entry restarts the chip's single wire without its debug module, which only the end of the sequence gives back.
/// When it fails in between, it is made once more, which costs the application nothing that the first has not.
bool WireMode::Enter(ResetMode mode) {
    if (!RunEntry(mode)) {
        // Only a chip that has lost its debug module is entered again; if it still shows access,
        // the first failure stands.
        debugModuleHeld_ = ChipShowsDebugModule();
        if (debugModuleHeld_) return false;
        ErrorLog().Print("The chip was entered without its debug module: entering it again");
        if (!RunEntry(mode)) {
            // A refusal of the link's own leaves the chip as it was.
            debugModuleHeld_ = ChipShowsDebugModule();
            return false;
        }
        // The error left by the first attempt no longer holds once the second has succeeded.
        mendoClearError();
    }
    debugModuleHeld_ = true;
    return true;
}

bool WireMode::RunEntry(ResetMode mode) {
    return mode == ResetMode::HotPlug ? Attach() : EnterWithReset(mode);
}

/// As the chip tells, which may also be that it no longer answers at the host's speed.
bool WireMode::ChipShowsDebugModule() {
    uint8_t status = 0;
    // A CSR that cannot be read counts as no access, so Enter makes its second attempt in that
    // case too.
    return ReadCsr(status) && (status & kDebugModuleAccess) != 0;
}

bool WireMode::EnterWithReset(ResetMode mode) {
    csrAddress_ = chip_.Mcu().bivoRegAddr;
    // This additional start may fail without ending the entry: its error is cleared and the normal
    // sequence goes on.
    if (chip_.IsWorkaround2()) {
        active_ = link_.Reset(ResetMode::HotPlug);
        if (!active_) {
            ErrorLog().Print("Hot plug start (tarvin 1.0 workaround) failed");
            mendoClearError();
        }
    }
    if (!PulseResetPin()) return false;
    if (!link_.Reset(mode)) return LogFailure("Bivo entry sequence failed");
    // Set as soon as the link has entered, so SwitchOff still acts when a later step fails.
    active_ = true;

    const bool entersAtHighSpeed = mode == ResetMode::EntryTestMode && chip_.IsWorkaround1();
    uint8_t status = 0;
    // The steps depend on their order, and the first failure ends them. The CSR gets kHighSpeed
    // before the host changes speed, together with the bits that AwaitHighSpeed read.
    return HostLowSpeed()                                                                  //
        && (!entersAtHighSpeed || HostHighSpeed())                                         //
        && TakeDebugModule()                                                               //
        && AwaitHighSpeed(status)                                                          //
        && EnsureStalled()                                                                 //
        && (WriteCsr(status | kHighSpeed) || LogFailure("Failed configuring speed mode"))  //
        && HostHighSpeed();
}

// Unlike EnterWithReset, this neither pulses the reset pin nor checks that the core is stalled.
bool WireMode::Attach() {
    csrAddress_ = chip_.Mcu().bivoRegAddr;
    active_ = link_.Reset(ResetMode::HotPlug);
    if (!active_) return LogFailure("Bivo entry sequence failed");
    if (!HostLowSpeed()) return false;

    // Set before the write, so the mask counts as pending even when the write fails.
    safeMaskPending_ = true;
    if (!WriteCsr(kSafeMask | kDebugModuleAccess | kHighSpeed)) {
        link_.SetError(BivoError::ChipDoesNotAnswer);
        return LogFailure("Failed configuring speed mode");
    }
    return HostHighSpeed();
}

// Leaves the pin low on success: the entry sequence runs with it held, and TakeDebugModule
// releases it.
bool WireMode::PulseResetPin() {
    return (link_.Reset(ResetMode::PinLow) || LogFailure("Failed activating reset pin"))
        && (ResetAndSettle(ResetMode::PinRelease) || LogFailure("Failed releasing reset pin"))
        && (link_.Reset(ResetMode::PinLow) || LogFailure("Failed activating reset pin again"));
}

/// With debug-module access on, the core stalls when it comes out of reset.
bool WireMode::TakeDebugModule() {
    // Written while the reset pin is still low, so that access is already on when the core comes
    // out of reset.
    if (!WriteCsr(kSafeMask | kDebugModuleAccess)) {
        link_.SetError(BivoError::ChipDoesNotAnswer);
        return LogFailure("Failed configuring DM for BIVO");
    }
    safeMaskPending_ = true;
    if (!ResetAndSettle(ResetMode::PinRelease)) return false;
    if (link_.Reset(ResetMode::Communication)) return true;
    ErrorLog().Print("BIVO_COMM_RESET cmd failed");
    return Fail(Error::NoAnswer);
}

// Running out of time is only logged: the entry goes on with the status last read. Just a failed
// read ends it.
bool WireMode::AwaitHighSpeed(uint8_t& status) {
    const platform::Deadline deadline(1s);
    do {
        if (!ReadCsr(status)) return LogFailure("Failed reading back DM for BIVO");
        if (status & kHighSpeedReady) return true;
    } while (!deadline.Expired());
    ErrorLog().Print("BIVO_CSR[HSDIT] not set after 1s");
    return true;
}

bool WireMode::EnsureStalled() {
    cDmRegister& control = cells_.Control();
    if (!control.Dump(link_)) return LogFailure("Failed reading DM registers after entry sequence");
    if (control.Has(DmReg::Csr2, csr2::kStall)) return true;

    ErrorLog().Print("Micro not stalled after BIVO entry sequence. The reset pin was probably configured as output");
    // Set changes only the image of cell 0; what the chip gets is the SRST.
    control.Set(DmReg::Csr2, csr2::kStall);
    return link_.Reset(ResetMode::Srst) || LogFailure("SRST cmd failed");
}

bool WireMode::ResetAndSettle(ResetMode mode) {
    if (!link_.Reset(mode)) return false;
    platform::Sleep(kSettleTime);
    return true;
}

bool WireMode::HostLowSpeed() {
    return link_.SetHostSpeedMode(HostSpeed::Low) || LogFailure("Failed configuring low speed mode on host side");
}

bool WireMode::HostHighSpeed() {
    return link_.SetHostSpeedMode(HostSpeed::High) || LogFailure("Failed configuring speed mode on host side");
}

}  // namespace kelmora::mendo
