/*
 * Models the debug registers as a small state machine beside the core. Writes to DHCSR go through
 * Control, which halts or resumes; a reset request is only noted until TakeResetRequest collects
 * it. EnterReset and LeaveReset bracket a reset, and CoreStopped turns the result of Core::Run
 * into a halt or a lockup.
 */
#include "simulator/cortex/debug_unit.h"

namespace kelmora::sim::cortex {
namespace {

constexpr uint32_t kAircr = 0xE000ED0C;
constexpr uint32_t kVectorKey = 0x05FA;
constexpr uint32_t kSystemReset = 1 << 2;

constexpr uint32_t kDhcsr = 0xE000EDF0;
constexpr uint32_t kDebugKey = 0xA05F;
constexpr uint32_t kDebugEnabled = 1 << 0;
constexpr uint32_t kHalt = 1 << 1;
constexpr uint32_t kControlBits = 0xF;
constexpr uint32_t kRegisterReady = 1 << 16;
constexpr uint32_t kIsHalted = 1 << 17;
constexpr uint32_t kIsLockedUp = 1 << 19;
constexpr uint32_t kWasReset = 1 << 25;

constexpr uint32_t kDemcr = 0xE000EDFC;
constexpr uint32_t kCatchReset = 1 << 0;

}  // namespace

std::optional<uint32_t> DebugUnit::Read(uint32_t address) {
    switch (address) {
        // The key reads back inverted: 0x05FA gives 0xFA050000.
        case kAircr: return ~kVectorKey << 16;
        case kDhcsr: return ReadStatus();
        case kDemcr: return monitor_;
        default: return std::nullopt;
    }
}

// A reset shows until it has been read once after its end.
uint32_t DebugUnit::ReadStatus() {
    // While the reset lasts, each read sets the flag again, so the bit stays. The first read
    // afterwards still returns true but leaves false behind.
    const bool wasReset = std::exchange(resetSeen_, IsInReset());
    return control_ | (IsHalted() ? kIsHalted | kRegisterReady : 0) | (state_ == State::kLockedUp ? kIsLockedUp : 0)
        | (wasReset ? kWasReset : 0);
}

bool DebugUnit::Write(uint32_t address, uint32_t value) {
    switch (address) {
        case kAircr: resetRequested_ |= value >> 16 == kVectorKey && value & kSystemReset; break;
        case kDhcsr:
            // A wrong key drops the write, yet it is no bus fault.
            if (value >> 16 == kDebugKey) Control(value & kControlBits);
            break;
        case kDemcr: monitor_ = value; break;
        default: return false;
    }
    return true;
}

void DebugUnit::Control(uint32_t bits) {
    // Without the enable bit the halt bit is dropped too, so a halted core runs on.
    control_ = bits & kDebugEnabled ? bits : 0;
    // During a reset the bits are only kept; LeaveReset acts on them.
    if (IsInReset()) return;
    if (control_ & kHalt) {
        state_ = State::kHalted;
    } else if (IsHalted()) {
        state_ = State::kRunning;
    }
}

void DebugUnit::EnterReset() {
    state_ = State::kInReset;
    resetSeen_ = true;
}

void DebugUnit::LeaveReset() {
    if (control_ & kDebugEnabled && monitor_ & kCatchReset) control_ |= kHalt;
    state_ = control_ & kHalt ? State::kHalted : State::kRunning;
}

void DebugUnit::CoreStopped(Core::Stop reason) {
    if (reason == Core::Stop::kBreakpoint && control_ & kDebugEnabled) {
        Control(control_ | kHalt);
    } else if (reason != Core::Stop::kStillRunning) {
        // A breakpoint ends here as well when debugging is not enabled.
        state_ = State::kLockedUp;
    }
}

}  // namespace kelmora::sim::cortex
