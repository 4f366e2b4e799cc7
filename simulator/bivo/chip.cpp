#include "simulator/bivo/chip.h"

#include <algorithm>
#include <utility>

namespace kelmora::sim::bivo {
namespace {

// The link's control register.
constexpr uint8_t kNoAccess = 0x40, kDebugAccess = 0x20, kHighSpeed = 0x10, kOffAtReset = 0x04, kClockReady = 0x02;
// CR1, CSR1 and CSR2 of a cell.
constexpr uint8_t kCondition = 0x3E, kFetchOnEither = 0x28;
constexpr uint8_t kHitBk1 = 0x02, kHitBk2 = 0x04, kWasReset = 0x10, kStepped = 0x20, kStepEnable = 0x40;
constexpr uint8_t kFlush = 0x01, kStall = 0x08, kTrapped = 0x10, kTrapEnable = 0x20, kCallMonitor = 0x80;

constexpr uint32_t kCellPitch = 0x10;
constexpr int kInstructionsPerRead = 64;

}  // namespace

std::unique_ptr<Chip> Chip::OnBench(const Bench& bench) {
    const std::string name = bench.Text("BivoChip", "QOR8-32K");
    const auto type = std::ranges::find(kChipTypes, name, &ChipType::name);
    return type == kChipTypes.end() ? nullptr : std::make_unique<Chip>(*type, bench);
}

Chip::Chip(const ChipType& type, const Bench& bench)
    : type_(type), memory_(type, bench), core_(type, memory_), cells_(std::max(type.cells, 1U)) {
    Reset();
    Run();
}

void Chip::SetResetPin(bool low) {
    if (std::exchange(inReset_, low) || low) Reset();
}

void Chip::Enter() {
    entered_ = true;
    control_ = 0;
}

bool Chip::ResetCommunication() {
    control_ &= ~kHighSpeed;
    return entered_;
}

bool Chip::ResetSystem(Speed speed) {
    if (!Answers(speed)) return false;
    if (control_ & kOffAtReset) entered_ = false;
    Reset();
    return true;
}

bool Chip::Read(Speed speed, uint32_t address, std::span<uint8_t> bytes) {
    if (!Answers(speed)) return false;
    Run();
    for (uint8_t& value : bytes) value = ReadByte(address++);
    return true;
}

bool Chip::Write(Speed speed, uint32_t address, std::span<const uint8_t> bytes) {
    if (!Answers(speed)) return false;
    for (const uint8_t value : bytes) WriteByte(address++, value);
    return true;
}

bool Chip::Answers(Speed speed) const {
    return entered_ && (speed == Speed::High) == AtHighSpeed();
}

bool Chip::AtHighSpeed() const {
    return (control_ & kHighSpeed) != 0 || (type_.fastInTest && testPin_);
}

bool Chip::Stalled() const {
    return (cells_[0][kCsr2] & kStall) != 0;
}

uint8_t* Chip::FindCellRegister(uint32_t address) {
    constexpr std::array<uint8_t, kCellSize> kOlderLayout{kCr1, kCsr1, 0, 1, 2, 3, 4, 5, kCr2, kCsr2, kFreeze};
    const uint32_t cell = (address - kDebugCells.first) / kCellPitch;
    const uint32_t offset = address % kCellPitch;
    if (!kDebugCells.Holds(address) || cell >= cells_.size() || offset >= kCellSize) return nullptr;
    return &cells_[cell][type_.family == Family::Qor8 ? offset : kOlderLayout[offset]];
}

uint8_t Chip::ReadByte(uint32_t address) {
    if (address == kLinkControl) {
        return static_cast<uint8_t>(control_ | (AtHighSpeed() ? kHighSpeed : 0) | (inReset_ ? 0 : kClockReady)
                                    | (halted_ ? kNoAccess : 0));
    }
    if (!(control_ & kDebugAccess) || halted_) return 0;
    if (kCoreRegisters.Holds(address)) return core_.ReadRegister(address - kCoreRegisters.first);
    const uint8_t* cellRegister = FindCellRegister(address);
    return cellRegister ? *cellRegister : memory_.Read(address);
}

void Chip::WriteByte(uint32_t address, uint8_t value) {
    if (address == kLinkControl) control_ = static_cast<uint8_t>(value & ~(kNoAccess | kClockReady));
    if (!(control_ & kDebugAccess) || halted_) return;
    if (address == kMonitorData) monitorData_ = value;
    if (kCoreRegisters.Holds(address)) return core_.WriteRegister(address - kCoreRegisters.first, value);

    uint8_t* cellRegister = FindCellRegister(address);
    if (!cellRegister) return memory_.Write(address, value);
    if (cellRegister == &cells_[0][kCsr2]) return WriteRunControl(value);
    // The causes of a stop belong to the chip.
    const bool holdsCauses = std::ranges::any_of(cells_, [&](Cell& cell) { return cellRegister == &cell[kCsr1]; });
    *cellRegister = holdsCauses ? static_cast<uint8_t>((*cellRegister & ~kStepEnable) | (value & kStepEnable)) : value;
}

void Chip::WriteRunControl(uint8_t value) {
    const bool wasStalled = Stalled();
    uint8_t& runControl = cells_[0][kCsr2];
    runControl = static_cast<uint8_t>((runControl & kTrapped) | (value & (kStall | kTrapEnable)));
    if (value & kFlush) core_.Flush();
    if (Stalled() && !wasStalled) Stall();
    if (!Stalled() && wasStalled) Release((value & kCallMonitor) != 0);
    // A released core runs at once: what is written after the release comes too late for these instructions.
    if (!Stalled()) Run();
}

void Chip::Reset() {
    memory_.Reset();
    core_.Reset();
    std::ranges::fill(cells_, Cell{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    halted_ = false;
    monitorStep_.reset();
    if (!entered_ || !(control_ & kDebugAccess)) return;
    cells_[0][kCsr1] = kWasReset;
    Stall();
}

void Chip::Stall() {
    cells_[0][kCsr2] |= kStall;
    monitorDue_ = type_.family != Family::Qor8;
}

void Chip::Release(bool callsMonitor) {
    Cell& first = cells_[0];
    const bool stepping = (first[kCsr1] & kStepEnable) != 0;
    if (std::exchange(monitorDue_, false)) {
        core_.EnterMonitor();
        monitorStep_ = 0;
    } else if (!monitorStep_ || stepping || !callsMonitor) {
        ClearCauses();
        justReleased_ = true;
        if (!monitorStep_) return;
        const int step = (*monitorStep_)++;
        core_.StepMonitor(step, monitorData_);
        if (step == Core::kLastMonitorStep) monitorStep_.reset();
        if (!monitorStep_ && !stepping) return;
    }
    first[kCsr1] |= kStepEnable;
    first[kCsr2] |= kStall;
}

void Chip::ClearCauses() {
    for (Cell& cell : cells_) cell[kCsr1] &= kStepEnable;
    cells_[0][kCsr2] &= ~kTrapped;
}

bool Chip::HitsComparator() {
    for (Cell& cell : std::span(cells_).first(type_.cells)) {
        if ((cell[kCr1] & kCondition) != kFetchOnEither) continue;
        for (const size_t at : {kBk1, kBk2}) {
            if (static_cast<uint32_t>(cell[at] << 16 | cell[at + 1] << 8 | cell[at + 2]) != core_.FetchAddress())
                continue;
            cell[kCsr1] |= at == kBk1 ? kHitBk1 : kHitBk2;
            return true;
        }
    }
    return false;
}

void Chip::Run() {
    for (int i = 0; i < kInstructionsPerRead && !Stalled() && !halted_ && !inReset_; ++i) {
        // The instruction that the core stood on does not stop it again.
        if (!std::exchange(justReleased_, false) && HitsComparator()) return Stall();
        switch (core_.Execute()) {
            case Core::Event::Halt: halted_ = true; return;
            case Core::Event::Reset: return Reset();
            case Core::Event::Trap:
                if (cells_[0][kCsr2] & kTrapEnable) cells_[0][kCsr2] |= kTrapped;
                if (entered_) Stall();
                return;
            case Core::Event::None: break;
        }
        if (type_.cells != 0 && (cells_[0][kCsr1] & kStepEnable)) {
            cells_[0][kCsr1] |= kStepped;
            Stall();
        }
    }
}

}  // namespace kelmora::sim::bivo
