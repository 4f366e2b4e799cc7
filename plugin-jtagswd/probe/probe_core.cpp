/*
 * Controls the core through its debug registers: reads its status, runs, halts and resets it, and
 * accesses its registers. GetCoreStatus boils DHCSR down to one state, on which the waiting loops
 * rest, but reading it clears the reset flag, so each call can change what the next one sees.
 * ResetAndHalt goes through EnterReset, the release of NRST and AwaitHaltAfterReset, in that
 * order. A wait that runs out is told from the last status, not from the probe's result.
 */
#include "common/error_log.h"
#include "plugin-jtagswd/probe/cortex_m.h"
#include "plugin-jtagswd/probe/poll.h"
#include "plugin-jtagswd/probe/probe_link.h"

namespace kelmora::jtagswd {
namespace {

using enum ProbeResultCode;
using namespace std::chrono_literals;
using namespace cortex;

constexpr int kPatienceSeconds = 2;
constexpr uint32_t kStatusWriteCheckFailed = 13;

/// Reads the core's status until it is, or is no longer, `awaited`. Time running out is no failure: see `status`.
ProbeResultCode AwaitStatus(cProbeLink& link, CoreStatus awaited, bool present, CoreStatus& status) {
    ProbeResultCode result = Ok;
    // With present true this waits for the status to appear, with false for it to go away. A
    // failed read ends the wait at once. The answer of PollUntil is dropped, since status already
    // tells whether the wait succeeded.
    PollUntil(std::chrono::seconds(kPatienceSeconds), 1ms, [&] {
        result = link.GetCoreStatus(status);
        return !Succeeded(result) || (status == awaited) == present;
    });
    return result;
}

}  // namespace

ProbeResultCode cProbeLink::ReadIdCodes(std::array<uint32_t, 2>& codes) {
    std::array<uint8_t, 12> answer{};
    RETURN_ON_FAILURE(Query(ProbeCommand(Opcode::ReadIdCodes), answer));
    // The codes are the second and third words of the answer; the first is not handed on.
    codes = {WordAt(answer, 4), WordAt(answer, 8)};
    return Ok;
}

ProbeResultCode cProbeLink::ReadDebugRegister(uint32_t address, uint32_t& value) {
    return QueryWord(ProbeCommand(Opcode::ReadDebugRegister).Word(address), value);
}

ProbeResultCode cProbeLink::WriteDebugRegister(uint32_t address, uint32_t value) {
    return Execute(ProbeCommand(Opcode::WriteDebugRegister).Word(address).Word(value));
}

ProbeResultCode cProbeLink::ReadCoreRegister(CoreRegister number, uint32_t& value) {
    return QueryWord(ProbeCommand(Opcode::ReadCoreRegister).Byte(static_cast<uint8_t>(number)), value);
}

// Goes through SendCommand rather than Execute, so that the status in the answer can be examined
// here before it is turned into a result.
ProbeResultCode cProbeLink::WriteCoreRegister(CoreRegister number, uint32_t value) {
    std::array<uint8_t, 2> answer{};
    const auto command =
        ProbeCommand(Opcode::WriteCoreRegister).Byte(static_cast<uint8_t>(number)).Word(value).Receiving(answer);
    RETURN_ON_FAILURE(SendCommand(command));

    // The probe reads the register back, and some bits never read as written.
    const uint32_t status = MakeWord(answer[0], answer[1]);
    // Only the failed comparison is forgiven and logged; any other status is decoded as usual.
    if (status != kStatusWriteCheckFailed) return DecodeStatus(command, status);
    ErrorLog().Print("Core register write verif error (ignored),writing 0x%04x to reg %d", value,
                     static_cast<int>(number));
    return Ok;
}

ProbeResultCode cProbeLink::GetCoreStatus(CoreStatus& status) {
    uint32_t dhcsr = 0;
    RETURN_ON_FAILURE(ReadDebugRegister(kDhcsr, dhcsr));
    // The order of the tests decides when several bits are set. 0x02020000 has both the reset and
    // the halted bit and gives Reset; the next read, with the reset flag cleared, gives Halted.
    status = dhcsr & kWasReset ? CoreStatus::Reset
        : dhcsr & kIsHalted    ? CoreStatus::Halted
        : dhcsr & kIsLockedUp  ? CoreStatus::LockUp
        : dhcsr & kIsSleeping  ? CoreStatus::Sleeping
                               : CoreStatus::Running;
    return Ok;
}

// Leaving out the halt bit is what sets the core going. The key must be in the upper half, or the
// core ignores the write.
ProbeResultCode cProbeLink::RunCore(bool maskInterrupts) {
    return WriteDebugRegister(kDhcsr, kDebugKey | kDebugEnable | (maskInterrupts ? kMaskInterrupts : 0));
}

ProbeResultCode cProbeLink::RequestHalt() {
    return WriteDebugRegister(kDhcsr, kDebugKey | kDebugEnable | kHalt);
}

ProbeResultCode cProbeLink::Halt(bool wait) {
    CoreStatus status{};
    ProbeResultCode result = Ok;
    // Without waiting the time-out is zero, but PollUntil still asks at least once. The halt
    // request is repeated in each pass, before the status is read.
    PollUntil(std::chrono::seconds(wait ? kPatienceSeconds : 0), kNoPause, [&] {
        result = RequestHalt();
        if (Succeeded(result)) result = GetCoreStatus(status);
        return !Succeeded(result) || status == CoreStatus::Halted;
    });
    if (!Succeeded(result) || status == CoreStatus::Halted) return result;
    if (status != CoreStatus::Reset) {
        ErrorLog().Print("Target is neither HALTED nor under RESET after init sequence (status=%d)",
                         static_cast<int>(status));
        return NotHalted;
    }

    // The first reading may tell of a reset that is over.
    RETURN_ON_FAILURE(GetCoreStatus(status));
    if (status == CoreStatus::Halted) return Ok;
    if (status == CoreStatus::Reset) {
        ErrorLog().Print("Target is held under reset");
        return HeldUnderReset;
    }
    ErrorLog().Print("Target not HALTED after halt sequence + reset (status=%d)", static_cast<int>(status));
    return NotHalted;
}

ProbeResultCode cProbeLink::WaitForReset() {
    CoreStatus status{};
    RETURN_ON_FAILURE(AwaitStatus(*this, CoreStatus::Reset, true, status));
    if (status == CoreStatus::Reset) return Ok;
    ErrorLog().Print("System reset has not raised up after %d seconds", kPatienceSeconds);
    return NoResetSeen;
}

ProbeResultCode cProbeLink::ResetAndHalt(bool useNrst) {
    // The result is held back rather than returned at once, so that the release of NRST below is
    // reached in any case.
    const ProbeResultCode entering = EnterReset(useNrst);
    // Whatever has happened, the target must not be left with NRST low.
    const ProbeResultCode releasing = useNrst && isV2_ ? TargetHardReset(Nrst::High) : Ok;
    RETURN_ON_FAILURE(entering);
    RETURN_ON_FAILURE(releasing);

    const ProbeResultCode halting = AwaitHaltAfterReset();
    // A core still in reset is no reason to stop here: the catch bit is taken off even so, and
    // only then is HeldUnderReset returned.
    const bool held = halting == HeldUnderReset;
    if (!held) RETURN_ON_FAILURE(halting);

    // The vector table of an erased flash leaves the core outside Thumb state, where no routine could run.
    const ProbeResultCode thumb = WriteCoreRegister(CoreRegister::Xpsr, kThumbState);
    // The core registers may be out of reach while the reset lasts, so this failure counts only
    // for a core that has halted.
    if (!held) RETURN_ON_FAILURE(thumb);
    const ProbeResultCode uncatching = WriteDebugRegister(kDemcr, 0);
    return held ? HeldUnderReset : uncatching;
}

ProbeResultCode cProbeLink::EnterReset(bool useNrst) {
    // Must be set before the reset, so that the core halts on leaving it, before its first
    // instruction.
    RETURN_ON_FAILURE(WriteDebugRegister(kDemcr, kCatchReset));
    if (useNrst) {
        // Reading clears the flag, so only a core that NRST holds shows it twice in a row.
        const ProbeResultCode first = WaitForReset();
        // If the flag shows only once, it came from a reset that is already over, and the software
        // reset below has to do the work.
        if (Succeeded(first) && Succeeded(WaitForReset())) return Ok;
    }
    RETURN_ON_FAILURE(WriteDebugRegister(kAircr, kRequestSystemReset));
    if (!isV2_) {
        uint32_t ignored = 0;  // A V1 probe holds a write back until the next access.
        RETURN_ON_FAILURE(ReadDebugRegister(kAircr, ignored));
    }
    return WaitForReset();
}

ProbeResultCode cProbeLink::AwaitHaltAfterReset() {
    CoreStatus status{};
    // Waits for the reset to end, not for the halt; the status found then decides what follows.
    RETURN_ON_FAILURE(AwaitStatus(*this, CoreStatus::Reset, false, status));
    if (status == CoreStatus::Halted) return Ok;
    if (status == CoreStatus::Reset) {
        ErrorLog().Print("Target reset still active after %d seconds", kPatienceSeconds);
        return HeldUnderReset;
    }
    if (status != CoreStatus::LockUp) {
        ErrorLog().Print("Target was reset but core is not halted");
        return NotHalted;
    }

    // A core that finds no usable vectors after the reset can lock up instead of halting. One more
    // halt request and one more reading of the status decide whether it can still be used.
    ErrorLog().Print("Device is lockup; workaround: set Halt bit again");
    RETURN_ON_FAILURE(RequestHalt());
    RETURN_ON_FAILURE(GetCoreStatus(status));
    const bool halted = status == CoreStatus::Halted;
    ErrorLog().Print("%s", halted ? "Workaround OK: device is now Halted" : "Workaround KO: device still not Halted");
    return halted ? Ok : NotHalted;
}

}  // namespace kelmora::jtagswd
