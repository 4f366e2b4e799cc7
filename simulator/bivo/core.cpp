#include "simulator/bivo/core.h"

namespace kelmora::sim::bivo {
namespace {

enum Opcode : uint8_t {
    kIdle = 0x00,
    kLoadA = 0x01,
    kIncrementA = 0x02,
    kStoreA = 0x03,
    kFetchA = 0x04,
    kLoadX = 0x05,
    kSwapXY = 0x06,
    kPushA = 0x07,
    kJump = 0x08,
    kTrap = 0x09,
    kHalt = 0x0A,
    kFlashMonitor = 0x7F
};

// Offsets in the register block.
constexpr uint32_t kA = 0, kPc = 1, kX = 4, kY = 6, kSp = 8, kCc = 10;
constexpr uint8_t kShortFrame = 0x40;

constexpr std::string_view kMonitorCode = "\x7FKelmora flash monitor 1";
constexpr uint32_t kMonitorSize = 512;
constexpr uint32_t kMonitorParameters = 0x000F;

}  // namespace

uint32_t Core::Get(uint32_t offset, uint32_t size) const {
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i) value = value << 8 | registers_[offset + i];
    return value;
}

void Core::Put(uint32_t offset, uint32_t size, uint32_t value) {
    for (; size > 0; value >>= 8) registers_[offset + --size] = static_cast<uint8_t>(value);
}

void Core::Jump(uint32_t address) {
    Put(kPc, 3, address);
    Flush();
}

void Core::Flush() {
    fetch_ = Get(kPc, 3);
    for (uint32_t i = 0; i < fetched_.size(); ++i) fetched_[i] = memory_.Peek(fetch_ + i);
    burst_.reset();
}

uint8_t Core::Fetched(uint32_t index) const {
    return type_.family == Family::Qor8 ? fetched_[index] : memory_.Peek(fetch_ + index);
}

void Core::Reset() {
    registers_.fill(0);
    Put(kSp, 2, kRam.size - 1);
    Put(kCc, 1, type_.family == Family::Qor7 ? kShortFrame : 0);
    Jump(memory_.PeekNumber(type_.family == Family::Qor8 ? kFlashStart : 0xFFFE, 2));
}

Core::Event Core::Execute() {
    const uint32_t word = static_cast<uint32_t>(Fetched(1) << 8 | Fetched(2));
    const uint32_t x = Get(kX, 2);
    uint8_t& a = registers_[kA];
    uint32_t next = fetch_ + 1;
    switch (Fetched(0)) {
        case kIdle: return Event::None;
        case kLoadA:
            a = Fetched(1);
            ++next;
            break;
        case kIncrementA: ++a; break;
        case kStoreA:
            memory_.Write(word, a);
            next += 2;
            break;
        case kFetchA:
            a = memory_.Peek(word);
            next += 2;
            break;
        case kLoadX:
            Put(kX, 2, word);
            next += 2;
            break;
        case kSwapXY:
            Put(kX, 2, Get(kY, 2));
            Put(kY, 2, x);
            break;
        case kPushA:
            memory_.Write(Get(kSp, 2), a);
            Put(kSp, 2, Get(kSp, 2) - 1);
            break;
        case kJump: next = word; break;
        case kTrap: return Event::Trap;
        case kHalt: return Event::Halt;
        case kFlashMonitor: ServeBurst(); return Event::None;
        default: return Event::Reset;
    }
    Jump(next);
    return Event::None;
}

uint8_t Core::ReadRegister(uint32_t offset) const {
    if (type_.family == Family::Qor8) return registers_[offset];
    // The on-chip monitor shows only these.
    constexpr std::array<uint32_t, 6> kShown{kA, kX + 1, kY + 1, kCc, kSp + 1, kSp};
    return offset < kShown.size() ? registers_[kShown[offset]] : 0;
}

void Core::WriteRegister(uint32_t offset, uint8_t value) {
    if (type_.family == Family::Qor8) registers_[offset] = value;
}

void Core::EnterMonitor() {
    const auto push = [this](uint32_t offset) {
        memory_.Write(Get(kSp, 2), registers_[offset]);
        Put(kSp, 2, Get(kSp, 2) - 1);
    };
    push(kPc + 2);
    push(kPc + 1);
    if (!(registers_[kCc] & kShortFrame)) push(kPc);
    for (const uint32_t offset : {kX + 1, kA, kCc}) push(offset);
}

void Core::StepMonitor(int step, uint8_t data) {
    constexpr std::array<uint32_t, 3> kSent{kY + 1, kSp + 1, kSp};
    if (static_cast<size_t>(step) < kSent.size()) registers_[kSent[step]] = data;
    if (step != kLastMonitorStep) return;

    uint32_t top = Get(kSp, 2);
    for (const uint32_t offset : {kCc, kA, kX + 1}) registers_[offset] = memory_.Peek(++top);
    const uint32_t pcSize = registers_[kCc] & kShortFrame ? 2 : 3;
    Jump(memory_.PeekNumber(top + 1, pcSize));
    Put(kSp, 2, top + pcSize);
}

std::optional<Core::Burst> Core::StartBurst() const {
    for (uint32_t i = 0; i < kMonitorSize; ++i) {
        const uint8_t expected = i < kMonitorCode.size() ? static_cast<uint8_t>(kMonitorCode[i]) : 0xFF;
        if (memory_.Peek(fetch_ + i) != expected) return std::nullopt;
    }
    const auto field = [this](uint32_t at, uint32_t size) { return memory_.PeekNumber(kMonitorParameters + at, size); };
    const uint32_t size = field(0, 1) * field(1, 1);
    const uint32_t ready = field(9, 2);
    const bool controller = field(1, 1) == type_.blockSize && (field(2, 1) != 0) == memory_.HasComplements()
        && field(3, 2) == memory_.FlashControl() && field(5, 2) == memory_.FlashControl() + 1
        && field(7, 2) == Memory::kFlashStatus && memory_.Peek(memory_.ClockDivider()) == 0;
    const bool buffers = size != 0 && ready > size && field(11, 2) == ready + 1 && field(13, 2) == ready + 2
        && field(15, 2) == ready + 2 + size && kRam.Holds(field(15, 2));
    if (!controller || !buffers) return std::nullopt;
    return Burst{field(17, 3), size, {ready, field(15, 2)}};
}

void Core::ServeBurst() {
    if (!burst_) burst_ = StartBurst();
    if (!burst_) return;
    Burst& burst = *burst_;
    const uint32_t ready = burst.readyFlags[burst.next];
    if (memory_.Peek(ready) != 1) return;

    std::vector<uint8_t> block(type_.blockSize);
    for (uint32_t from = ready - burst.size; from < ready; burst.address += type_.blockSize) {
        for (uint8_t& value : block) value = memory_.Peek(from++);
        if (!memory_.ProgramBlock(burst.address, block)) return;
    }
    memory_.Write(ready, 0);
    memory_.Write(ready - burst.size - 1, 1);
    burst.next = 1 - burst.next;
}

}  // namespace kelmora::sim::bivo
