#include "debug-interface/target/debug_target.h"

#include <utility>

#include "debug-interface/errors/mendo_error.h"
#include "debug-interface/errors/trace.h"
#include "debug-interface/target/bivo_monitor.h"
#include "debug-interface/target/link_access.h"

namespace kelmora::mendo {
namespace {

/// The first flag that is set gives the reason.
constexpr struct {
    DmReg id;
    uint8_t flag;
    StopReason reason;
} kStopFlags[] = {
    {DmReg::Csr1, csr1::kReset, StopReason::Reset},
    {DmReg::Csr2, csr2::kTrapped, StopReason::SoftwareBreak},
    {DmReg::Csr2, csr2::kSoftwareBreak, StopReason::SoftwareBreak},
    {DmReg::Csr1, csr1::kBk1Hit, StopReason::Bk1},
    {DmReg::Csr1, csr1::kBk2Hit, StopReason::Bk2},
    {DmReg::Csr1, csr1::kStepped, StopReason::Step},
    {DmReg::Csr1, csr1::kStopped, StopReason::UserStop},
    {DmReg::Csr2, csr2::kExternalBreak, StopReason::ExternalBreak},
};

/// The memory-mapped CPU registers in address order, each most significant byte first.
constexpr struct {
    uint32_t cCpuContext::*field;
    size_t size;
} kMappedRegisters[] = {{&cCpuContext::a, 1}, {&cCpuContext::pc, 3}, {&cCpuContext::x, 2},
                        {&cCpuContext::y, 2}, {&cCpuContext::sp, 2}, {&cCpuContext::cc, 1}};
constexpr size_t kMappedSize = 11;

}  // namespace

cDbgTarget::cDbgTarget(std::unique_ptr<cBivoLink> link, AbortPoll abortPoll, const chip_config_t& chip,
                       cDmCellSet& cells, UserContextKeeper& keeper, const bool& hotPlug)
    : link_(std::move(link)),
      abortPoll_(std::move(abortPoll)),
      chip_(chip),
      cells_(cells),
      keeper_(keeper),
      wire_(*link_, chip, cells),
      hotPlug_(hotPlug) {}

bool cDbgTarget::OpenLink(const std::string& configuration) {
    if (!link_->InitHard(configuration, platform::ProductFolder())) return false;
    linkOpen_ = true;
    return true;
}

bool cDbgTarget::Close(bool keepBivo) {
    if (!std::exchange(linkOpen_, false)) return true;
    status_ = {};
    statusInDoubt_ = false;
    const bool switchedOff = wire_.SwitchOff(keepBivo);
    mendoClearError();
    const bool closed = link_->CloseHard();
    if (!switchedOff) {
        ErrorLog().Print(
            "The BIVO was not properly switched off; Power On Reset is recommended to ensure switching it off");
    }
    return closed;
}

bool cDbgTarget::Reset(ResetMode mode) {
    if (!wire_.Reset(mode)) return false;
    if (mode == ResetMode::Entry) status_.state = RunState::Unknown;
    return true;
}

bool cDbgTarget::UpdateCoreStatus() {
    if (!RequireDebugModule()) return false;
    bool halted = false;
    bool stalled = false;
    if (!wire_.IsHalted(halted) || (!halted && !cells_.Control().IsStalled(*link_, stalled))) return false;
    if (!stalled) {
        status_.state = halted ? RunState::Halted : RunState::Running;
        statusInDoubt_ = false;
        return true;
    }
    if (status_.state == RunState::Stalled) return true;
    // What a break does needs the core stalled; until the new stall is known, with the context saved, the next poll
    // asks again.
    const RunState before = std::exchange(status_.state, RunState::Stalled);
    if (FindStopReason()) {
        statusInDoubt_ = false;
        return true;
    }
    status_.state = before;
    return false;
}

void cDbgTarget::NoteStalledByReset() {
    status_ = {RunState::Stalled, StopReason::Reset, 0};
    abortRequested_ = false;
    statusInDoubt_ = false;
}

bool cDbgTarget::StepHard() {
    if (cells_.Count() == 0) {
        ErrorLog().Print("Hardware stepping is not available on MCU without DM");
        return Fail(Error::NoHardwareStep);
    }
    return Release(true);
}

bool cDbgTarget::Go() {
    return Release(false);
}

/// A release that fails has changed nothing: the core stays stalled where it was, with its images, and the flash as
/// the debugger had it. Only when the core has been released all the same, which the chip tells, does it run.
bool cDbgTarget::Release(bool step) {
    if (!RequireDebugModule() || !wire_.ResetSafeMaskBit()) return false;
    cDmRegister& control = cells_.Control();
    const cDmRegister before = control;
    const CoreStatus stopped = status_;
    if (step) {
        control.Set(DmReg::Csr1, csr1::kStepEnable);
    } else {
        AllowSoftwareBreaks();
        control.Clear(DmReg::Csr1, csr1::kStepEnable);
    }
    control.Clear(DmReg::Csr2, csr2::kStall);
    status_.state = RunState::Running;
    releasedPc_ = lastPc_;
    if (keeper_.RestoreUserContext()) return true;
    if (status_.state != RunState::Running) return false;  // A reset has been met, and the core is the reset's.
    if (WasReleased()) {
        mendoTrace("The core runs, although releasing it has failed");
        mendoClearError();
        return true;
    }
    control = before;
    status_ = stopped;
    keeper_.KeepStopped();
    return false;
}

/// Whether the core has left its stall since the release began: it runs, or it has moved on and stalled again.
bool cDbgTarget::WasReleased() {
    bool stalled = true;
    if (!cells_.Control().IsStalled(*link_, stalled)) return false;
    if (!stalled) return true;
    if (chip_.Mcu().bivoMonitorAddr != 0) return false;
    std::array<uint8_t, 3> pc{};
    if (!link_->MemoryRead(chip_.Mcu().mappedRegAddr + 1, pc)) return false;
    const uint32_t now = BigEndian(pc);
    return now != releasedPc_ && now != lastPc_;
}

bool cDbgTarget::Abort() {
    if (status_.state == RunState::Halted) {
        ErrorLog().Print("Abort is not possible while chip is halted");
        return Fail(Error::AbortImpossible);
    }
    if (!RequireDebugModule()) return false;
    AllowSoftwareBreaks();
    cells_.Control().Set(DmReg::Csr2, csr2::kStall);
    abortRequested_ = true;
    return cells_.Control().Restore(*link_);
}

bool cDbgTarget::ReadContext(cCpuContext& context) {
    if (!RequireDebugModule()) return false;
    if (chip_.Mcu().bivoMonitorAddr == 0) return ReadMappedContext(context);
    return BivoMonitor(*link_, chip_.Mcu(), cells_.Control()).ReadContext(context);
}

bool cDbgTarget::WriteContext(const cCpuContext& context) {
    if (!RequireDebugModule()) return false;
    releasedPc_ = context.pc;
    if (chip_.Mcu().bivoMonitorAddr == 0) return WriteMappedContext(context);
    return BivoMonitor(*link_, chip_.Mcu(), cells_.Control()).WriteContext(context);
}

bool cDbgTarget::ReadMemory(uint32_t address, std::span<uint8_t> bytes) {
    return bytes.empty() || (RequireDebugModule() && link_->MemoryRead(address, bytes));
}

bool cDbgTarget::WriteMemory(uint32_t address, std::span<const uint8_t> bytes) {
    return bytes.empty() || (RequireDebugModule() && link_->MemoryWrite(address, bytes));
}

void cDbgTarget::RefreshCode(uint32_t address, size_t length) {
    constexpr uint32_t kPrefetchSize = 12;
    const uint32_t first = lastPc_ & ~3U;
    const uint32_t last = first + kPrefetchSize - 1;
    if (!chip_.Mcu().Core().prefetches || length == 0 || address > last || address + length <= first) return;
    mendoTrace("Writing %zu bytes to 0x%06x needs instruction cache refresh [0x%06x-0x%06x]", length, address, first,
               last);
    flushPending_ = true;
}

void cDbgTarget::CreateFlashProg() {
    flash_.emplace(*link_, chip_.Mcu(), cells_, abortPoll_);
}

bool cDbgTarget::ProgramFlash(uint32_t address, std::span<const uint8_t> data) {
    return RequireProgrammer() && RequireDebugModule() && flash_->Write(address, data);
}

bool cDbgTarget::SetProgMode(CtrleeMode mode) {
    return RequireProgrammer() && flash_->Programmer().SetCtrleeMode(mode);
}

bool cDbgTarget::WaitProgStatus() {
    return RequireProgrammer() && flash_->Programmer().WaitStatus();
}

bool cDbgTarget::FindStopReason() {
    if (!keeper_.SaveUserContext()) return false;
    status_ = {RunState::Stalled, std::exchange(abortRequested_, false) ? StopReason::UserStop : StopReason::Unknown,
               0};
    for (size_t cell = 0; cell < cells_.Blocks().size(); ++cell) {
        for (const auto& row : kStopFlags) {
            if (!cells_[cell].Has(row.id, row.flag)) continue;
            status_ = {RunState::Stalled, row.reason, cell};
            return true;
        }
    }
    return true;
}

void cDbgTarget::AllowSoftwareBreaks() {
    if (chip_.Mcu().Core().softwareBreaks) cells_.Control().Set(DmReg::Csr2, csr2::kSoftwareBreakEnable);
}

bool cDbgTarget::ReadMappedContext(cCpuContext& context) {
    const uint32_t address = chip_.Mcu().mappedRegAddr;
    std::array<uint8_t, kMappedSize> block{};
    if (!link_->MemoryRead(address, block)) return LogFailure("Error reading regs from 0x%06x", address);

    std::span<const uint8_t> rest = block;
    for (const auto& mapped : kMappedRegisters) {
        context.*mapped.field = BigEndian(rest.first(mapped.size));
        rest = rest.subspan(mapped.size);
    }
    lastPc_ = context.pc;
    return true;
}

bool cDbgTarget::WriteMappedContext(const cCpuContext& context) {
    const uint32_t start = chip_.Mcu().mappedRegAddr;
    uint32_t address = start;
    for (const auto& mapped : kMappedRegisters) {
        for (size_t i = mapped.size; i-- > 0;) {
            if (!WriteByte(*link_, address++, ByteOf(context.*mapped.field, i))) {
                return LogFailure("Failed writing registers (%zu bytes to 0x%06x)", kMappedSize, start);
            }
        }
    }
    const bool pipeIsStale = context.pc != lastPc_ || status_.reason == StopReason::SoftwareBreak || flushPending_;
    return !pipeIsStale || FlushPipe();
}

bool cDbgTarget::FlushPipe() {
    flushPending_ = false;
    cDmRegister cell = cells_.Control().WorkingCopy();
    if (!cell.Dump(*link_)) return false;
    cell.Set(DmReg::Csr2, csr2::kFlush);
    if (!cell.UpdateChipRegister(*link_, DmReg::Csr2)) return false;
    ErrorLog().Print("Flushing the pipe OK");
    return true;
}

bool cDbgTarget::RequireProgrammer() const {
    if (flash_) return true;
    ErrorLog().Print("m_pProg not initialized");
    return Fail(Error::BadParameters);
}

/// Without it, the chip would answer every read with zeros and drop every write, and say nothing.
bool cDbgTarget::RequireDebugModule() const {
    if (wire_.HoldsDebugModule()) return true;
    ErrorLog().Print("The chip has had no debug module since its entry failed: configure it again");
    link_->SetError(BivoError::ChipDoesNotAnswer);
    return false;
}

}  // namespace kelmora::mendo
