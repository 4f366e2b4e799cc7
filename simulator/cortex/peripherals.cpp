#include "simulator/cortex/peripherals.h"

namespace kelmora::sim::cortex {
namespace {

constexpr uint32_t kCpuId = 0xE000ED00;
constexpr uint32_t kVectorTable = 0xE000ED08;
constexpr uint32_t kBreakpointUnit = 0xE0002000;

constexpr uint32_t kUsualId = 0xE0042000;
constexpr uint32_t kM0Id = 0x40015800;
constexpr uint32_t kCcrId = 0x5C001000;
constexpr uint32_t kClockedId = 0x40004000;

constexpr uint32_t kFlashClockRequest = 0x4000402C;
constexpr uint32_t kFlashClockStatus = 0x40004030;

constexpr uint32_t kWindowWatchdog = 0x40002C00;
// Where the other chips have their watchdog, the clocked ones have registers that only hold a value.
constexpr uint32_t kUnusedWatchdog = 0x40003000;

}  // namespace

Peripherals::Peripherals(const ChipModel& model, const Bench& bench) : clocked_(model.Has(kClocked)) {
    AddIdentification(model, bench.Number("DeviceId").value_or(model.id));
    AddBlock(kVectorTable, 1);
    AddBlock(kBreakpointUnit, 8);
    registers_[kBreakpointUnit] = {0, false};  // It has no comparators: breakpoints are BKPT instructions.

    if (model.family != Family::kCcr) AddBlock(kWindowWatchdog, 3);
    if (clocked_) AddBlock(kUnusedWatchdog, 4);
}

void Peripherals::AddIdentification(const ChipModel& model, uint32_t id) {
    constexpr uint32_t kRevision = 0x10000000;
    constexpr uint32_t kDebugSettings = 0x54 / 4;

    registers_[kCpuId] = {static_cast<uint32_t>(model.cpu), false};
    for (const uint32_t address : {kUsualId, kM0Id, kCcrId}) registers_[address] = {0, false};
    if (clocked_) {
        identification_ = kClockedId;
        registers_[kClockedId] = {kRevision | id << 12 | 0x62B, false};
        return;
    }
    identification_ = model.cpu == Cpu::kM0 ? kM0Id : kUsualId;
    if (model.family == Family::kCcr) identification_ = kCcrId;
    registers_[identification_] = {kRevision | id, false};
    AddBlock(identification_ + 4, kDebugSettings);
}

void Peripherals::AddBlock(uint32_t start, uint32_t words) {
    for (uint32_t i = 0; i < words; ++i) registers_[start + 4 * i] = {};
}

void Peripherals::Reset() {
    flashClockRuns_ = !clocked_;
    for (auto& [address, entry] : registers_) {
        if (entry.writable) entry.value = 0;
    }
}

std::optional<uint32_t> Peripherals::Read(uint32_t address) const {
    if (clocked_ && (address == kFlashClockRequest || address == kFlashClockStatus)) return flashClockRuns_ ? 1 : 0;
    const auto found = registers_.find(address);
    if (found == registers_.end()) return std::nullopt;
    return found->second.value;
}

bool Peripherals::Write(uint32_t address, uint32_t value) {
    if (clocked_ && address == kFlashClockRequest) {
        flashClockRuns_ = (value & 1) != 0;
        return true;
    }
    const auto found = registers_.find(address);
    if (found == registers_.end()) return false;
    if (found->second.writable) found->second.value = value;
    return true;
}

}  // namespace kelmora::sim::cortex
