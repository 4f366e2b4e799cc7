/*
 * Brings the probe from whatever mode it is in to a debug connection with a halted target, and
 * takes it back out again. Connect first leaves the other modes, then sets clock and NRST, enters
 * SWD or JTAG, and finally halts and resets the core. GetCurrentMode refreshes mode_ and
 * dfuState_, on which the later decisions rest, while connected_ tells Disconnect whether there is
 * a session to end. The clock choices are remembered between connections.
 */
#include "common/error_log.h"
#include "platform/clock.h"
#include "plugin-jtagswd/probe/cortex_m.h"
#include "plugin-jtagswd/probe/probe_link.h"

namespace kelmora::jtagswd {
namespace {

using enum ProbeResultCode;
using namespace std::chrono_literals;

constexpr uint16_t kSwdDivisors[] = {0, 1, 3, 7, 15, 31, 40, 79, 158, 265, 798};
constexpr uint16_t kJtagDivisors[] = {4, 8, 16, 32, 64, 128, 256};

constexpr uint8_t kEnterSwd = 0xA3;
constexpr uint8_t kEnterJtag = 0xA4;

constexpr uint8_t kLastLeavableDfuState = 1;
constexpr int kFirstFirmwareWithLineControl = 13;
constexpr float kVoltsPerReference = 2.4F;

}  // namespace

// Everything in which the SWD and JTAG clocks differ, so that SetClock can serve both. keptIndex
// refers to the link's own member, which SetClock updates through it.
struct cProbeLink::ClockChoice {
    const char* line;
    Opcode opcode;
    int firstFirmware;
    std::span<const uint16_t> divisors;
    uint16_t defaultDivisor;
    size_t& keptIndex;
};

ProbeResultCode cProbeLink::OpenAndConnect(Protocol protocol, const platform::Path& folder, ConnectMode mode,
                                           int instance) {
    const ProbeResultCode opening = Open(folder, instance);
    // Outdated firmware does not stop the connection. The result is carried past it and returned
    // at the end, unless connecting fails, whose result then takes its place.
    if (opening != FirmwareNotLatest) RETURN_ON_FAILURE(opening);
    RETURN_ON_FAILURE(Connect(protocol, mode));
    return opening;
}

ProbeResultCode cProbeLink::Connect(Protocol protocol, ConnectMode mode) {
    RETURN_ON_FAILURE(LeaveOtherModes());
    RETURN_ON_FAILURE(PrepareLines(protocol, mode));
    RETURN_ON_FAILURE(EnterDebug(protocol));

    // Older firmware needs the core stopped before anything else works over JTAG.
    if (protocol == Protocol::Jtag && !HasCurrentDebugCommands()) RETURN_ON_FAILURE(RequestHalt());
    // Attaching only lets the core run; it is neither halted nor reset.
    if (mode == ConnectMode::AttachOnly) return RunCore();

    // With NRST held low the core cannot halt, so there is no point in waiting for it.
    // HeldUnderReset is then the expected answer, and ResetAndHalt releases the line.
    const ProbeResultCode halting = Halt(mode != ConnectMode::UnderReset);
    if (halting != HeldUnderReset) RETURN_ON_FAILURE(halting);
    return ResetAndHalt(true);
}

ProbeResultCode cProbeLink::GetCurrentMode() {
    std::array<uint8_t, 2> answer{};
    RETURN_ON_FAILURE(SendCommand(ProbeCommand(Opcode::GetCurrentMode).Receiving(answer)));
    mode_ = static_cast<Mode>(answer[0]);
    dfuState_ = answer[1];
    return Ok;
}

ProbeResultCode cProbeLink::LeaveOtherModes() {
    const ProbeResultCode reading = GetCurrentMode();
    if (Succeeded(reading) && mode_ == Mode::Debug) return Ok;

    connected_ = false;
    // In mass-storage mode there is nothing to leave, and reading is Ok here.
    if (!Succeeded(reading) || mode_ == Mode::MassStorage) return reading;
    if (mode_ == Mode::Bivo) return SendCommand(ProbeCommand(Opcode::ExitBivoMode));

    // Any mode that is left by now is treated as DFU, which can be left only in states 0 and 1.
    if (dfuState_ > kLastLeavableDfuState) return StuckInDfu;
    RETURN_ON_FAILURE(SendCommand(ProbeCommand(Opcode::ExitDfu)));
    platform::Sleep(1ms);
    return Ok;
}

// The connection does not hang on the clock or the voltage: where they fail, it goes on without NRST.
ProbeResultCode cProbeLink::PrepareLines(Protocol protocol, ConnectMode mode) {
    const ProbeResultCode clock = protocol == Protocol::Swd ? SetSwdClock(swdClock_) : SetJtagClock(jtagClock_);
    if (!Succeeded(clock) && clock != NotSupported) return Ok;

    float volts = 0;
    const ProbeResultCode voltage = ReadTargetVoltage(volts);
    if (Succeeded(voltage)) ErrorLog().Print("Target voltage detected: %f", volts);
    if (!Succeeded(voltage) && voltage != NotSupported) return Ok;

    if (!isV2_ || mode != ConnectMode::UnderReset) return Ok;
    // Unlike the clock and the voltage, a failure to pull NRST low is returned and ends the
    // connection attempt.
    const ProbeResultCode reset = TargetHardReset(Nrst::Low);
    if (!Succeeded(reset)) ErrorLog().Print("Error activating hardware reset");
    return reset;
}

ProbeResultCode cProbeLink::EnterDebug(Protocol protocol) {
    const bool swd = protocol == Protocol::Swd;
    const ProbeResultCode result = Execute(ProbeCommand(Opcode::EnterDebug).Byte(swd ? kEnterSwd : kEnterJtag));
    if (Succeeded(result)) {
        connected_ = true;
    } else {
        ErrorLog().Print("Error (%d) while initializing Dravik in %s mode", static_cast<int>(result),
                         swd ? "SWD" : "JTAG");
    }
    return result;
}

// Failures are in the log, and nothing more can be done about them on the way out.
void cProbeLink::Disconnect() {
    if (opened_ && Succeeded(GetCurrentMode()) && mode_ == Mode::Debug && connected_) {
        // The key without the enable bit switches halting debug off, so the core is let go. This
        // must come before ExitDebug, after which the probe no longer reaches the target.
        static_cast<void>(WriteDebugRegister(cortex::kDhcsr, cortex::kDebugKey));
        static_cast<void>(SendCommand(ProbeCommand(Opcode::ExitDebug)));
    }
    // The next chip may have another breakpoint unit, so its data must be read afresh.
    fpb_ = {};
}

ProbeResultCode cProbeLink::SetSwdClock(size_t index) {
    return SetClock({"SWCLK", Opcode::SetSwdClock, 22, kSwdDivisors, 1, swdClock_}, index);
}

ProbeResultCode cProbeLink::SetJtagClock(size_t index) {
    return SetClock({"JCLK", Opcode::SetJtagClock, 24, kJtagDivisors, 32, jtagClock_}, index);
}

ProbeResultCode cProbeLink::SetClock(const ClockChoice& choice, size_t index) {
    if (!opened_) return NotOpened;
    if (!IsV2From(choice.firstFirmware)) {
        ErrorLog().Print("The detected QOR32 firmware version (V%d.J%d) does not support the %s frequency selection. "
                         "Default frequency kept.",
                         probeVersion_, firmware_, choice.line);
        return NotSupported;
    }
    // Kept before the mode is looked at, so the choice is not lost when the probe cannot take it
    // now; PrepareLines sends it with the next connection.
    choice.keptIndex = index;
    RETURN_ON_FAILURE(GetCurrentMode());
    if (mode_ != Mode::MassStorage && mode_ != Mode::Debug) return Ok;

    // For SWD, index 2 gives divisor 3, and 11 or more, past the end of the table, gives the
    // default 1. For JTAG, 7 or more gives 32.
    const uint16_t divisor = index < choice.divisors.size() ? choice.divisors[index] : choice.defaultDivisor;
    return Execute(ProbeCommand(choice.opcode).Halfword(divisor));
}

ProbeResultCode cProbeLink::ReadTargetVoltage(float& volts) {
    if (!IsV2From(kFirstFirmwareWithLineControl)) return NotSupported;
    std::array<uint8_t, 8> answer{};
    RETURN_ON_FAILURE(SendCommand(ProbeCommand(Opcode::GetTargetVoltage).Receiving(answer)));

    const uint32_t reference = WordAt(answer);
    // The second word is scaled by the first: a reference of 1500 and a reading of 2000 give 2.4 *
    // 2000 / 1500 = 3.2 V. A reference of 0 would mean a division by zero, so volts then keeps the
    // caller's value although the result is Ok.
    if (reference != 0) {
        volts = kVoltsPerReference * static_cast<float>(WordAt(answer, 4)) / static_cast<float>(reference);
    }
    return Ok;
}

// Answers NotSupported, without sending anything, for a probe that is not a V2 with firmware 13 or
// later.
ProbeResultCode cProbeLink::TargetHardReset(Nrst state) {
    if (!IsV2From(kFirstFirmwareWithLineControl)) return NotSupported;
    return Execute(ProbeCommand(Opcode::DriveNrst).Byte(static_cast<uint8_t>(state)));
}

}  // namespace kelmora::jtagswd
