#include "debug-interface/target/bivo_monitor.h"

#include "debug-interface/errors/mendo_error.h"
#include "debug-interface/target/link_access.h"
#include "platform/clock.h"

namespace kelmora::mendo {
namespace {

constexpr int kStallTimeoutSeconds = 1;

// The frame on the stack: CC, A, X, then a PC whose width one bit of CC tells.
constexpr size_t kPcInFrame = 3;
constexpr size_t kLongestFrame = 6;

size_t FrameSize(uint32_t cc) {
    constexpr uint32_t kShortPc = 0x40;
    return cc & kShortPc ? kLongestFrame - 1 : kLongestFrame;
}

}  // namespace

bool BivoMonitor::ReadContext(cCpuContext& context) {
    cDmRegister cell = control_.WorkingCopy();
    return RunIntoMonitor()                                                        //
        && (WaitStalled(cell) || LogFailure("Micro not stopped in BIVO monitor"))  //
        && ReadFrame(context);
}

bool BivoMonitor::WriteContext(const cCpuContext& context) {
    const size_t size = FrameSize(context.cc);
    const uint32_t sp = (context.sp - static_cast<uint32_t>(size)) & 0xFFFF;
    std::array<uint8_t, kLongestFrame> frame{ByteOf(context.cc, 0), ByteOf(context.a, 0), ByteOf(context.x, 0)};
    for (size_t i = kPcInFrame; i < size; ++i) frame[i] = ByteOf(context.pc, size - 1 - i);
    if (!link_.MemoryWrite(sp + 1, std::span(frame).first(size))) return LogFailure("Error restoring the stack");

    cDmRegister cell = control_.WorkingCopy();
    if (!cell.Dump(link_)) return LogFailure("Error reading DM");
    if (!cell.Has(DmReg::Csr1, csr1::kStepEnable)) {
        ErrorLog().Print("DMCSR[STE] not set before stepping into BIVO monitor");
        return Fail(Error::ChipLost);
    }
    cell.Put(DmReg::Cr1, cr1::kWatchdogOff);
    cell.Put(DmReg::Csr2, NeedsMonitorBit() ? csr2::kMonitor : 0, csr2::kMonitor);
    cell.Set(DmReg::Csr2, csr2::kStall);
    return (cell.Restore(link_) || LogFailure("Error activating BIVOTR")) && StepOut(cell, context, sp);
}

bool BivoMonitor::RunIntoMonitor() {
    cDmRegister cell = control_.WorkingCopy();
    if (!cell.Dump(link_)) return false;
    if (!cell.Has(DmReg::Csr2, csr2::kTrapped)) {
        cDmRegister request = control_.WorkingCopy();
        request.Put(DmReg::Csr2, csr2::kMonitor);
        return request.Restore(link_);
    }

    // After a TRAP the core is on its way already, and stalls once more before it gets there.
    cell.Clear(DmReg::Csr2, csr2::kStall);
    cell.Clear(DmReg::Csr1, csr1::kStepEnable);
    if (NeedsMonitorBit()) cell.Set(DmReg::Csr2, csr2::kMonitor);
    if (!cell.Restore(link_) || !cell.Dump(link_)) return LogFailure("Error while going forward in BIVO monitor");
    cell.Clear(DmReg::Csr2, csr2::kStall);
    return cell.Restore(link_) || LogFailure("Error while going forward2 in BIVO monitor");
}

bool BivoMonitor::ReadFrame(cCpuContext& context) {
    enum { kX = 1, kY = 2, kSpLow = 4, kSpHigh = 5 };
    std::array<uint8_t, 6> mapped{};
    if (!link_.MemoryRead(mcu_.mappedRegAddr, mapped)) {
        return LogFailure("Error reading regs from 0x%06x", mcu_.mappedRegAddr);
    }
    const uint32_t sp = uint32_t{mapped[kSpHigh]} << 8 | mapped[kSpLow];

    std::array<uint8_t, kLongestFrame> frame{};
    if (!link_.MemoryRead(sp + 1, frame)) return LogFailure("Error reading stack from 0x%06x", sp + 1);
    if (frame[2] != mapped[kX]) {
        ErrorLog().Print("The value of X from stack (0x%02x) differs from its image in memory (0x%02x)", frame[2],
                         mapped[kX]);
        return Fail(Error::UnexpectedRegisters);
    }

    const size_t size = FrameSize(frame[0]);
    context = {.pc = BigEndian(std::span(frame).subspan(kPcInFrame, size - kPcInFrame)),
               .sp = sp + static_cast<uint32_t>(size),
               .cc = frame[0],
               .a = frame[1],
               .x = frame[2],
               .y = mapped[kY]};
    return true;
}

/// The monitor's first three instructions each take a byte from the transfer register; two more lead out of it.
bool BivoMonitor::StepOut(cDmRegister& cell, const cCpuContext& context, uint32_t sp) {
    const auto send = [&](uint8_t byte, const char* name) {
        return WriteByte(link_, mcu_.bivoRegAddr + 1, byte) || LogFailure("Error sending %s", name);
    };
    const bool runsFromReset = control_.Has(DmReg::Csr1, csr1::kReset) && !control_.Has(DmReg::Csr1, csr1::kStepEnable);
    return send(ByteOf(context.y, 0), "Y") && Step(cell, 1)  //
        && send(ByteOf(sp, 0), "SP") && Step(cell, 2)        //
        && send(ByteOf(sp, 1), "SH") && Step(cell, 3)        //
        && Step(cell, 4)                                     //
        && (runsFromReset || Step(cell, 5));
}

bool BivoMonitor::Step(cDmRegister& cell, int number) {
    return StepIntoBivoMonitor(cell) || LogFailure("Error BivoMonitor step%d", number);
}

bool BivoMonitor::StepIntoBivoMonitor(cDmRegister& cell) {
    cell.Clear(DmReg::Csr2, csr2::kStall);
    if (!cell.Restore(link_)) return LogFailure("StepIntoBivoMonitor: error while unstalling the core");
    if (!WaitStalled(cell)) return LogFailure("Micro not stalled after step into BIVO monitor");
    if (!cell.Has(DmReg::Csr1, csr1::kReset)) return true;
    ErrorLog().Print("Reset during StepIntoBivoMonitor");
    return Fail(Error::ResetDuringContext);
}

bool BivoMonitor::WaitStalled(cDmRegister& cell) {
    const platform::Deadline deadline(std::chrono::seconds{kStallTimeoutSeconds});
    do {
        if (!cell.Dump(link_)) return LogFailure("Error getting core status in WaitStalled");
        if (cell.Has(DmReg::Csr2, csr2::kStall)) return true;
    } while (!deadline.Expired());
    ErrorLog().Print("%ds timeout has expired", kStallTimeoutSeconds);
    ErrorLog().Print("Micro not stopped in BIVO monitor");
    return Fail(Error::ChipLost);
}

}  // namespace kelmora::mendo
