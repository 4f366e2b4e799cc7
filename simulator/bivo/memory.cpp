#include "simulator/bivo/memory.h"

#include <algorithm>

#include "common/chip_keys.h"

namespace kelmora::sim::bivo {
namespace {

constexpr uint32_t kFlashKey = 0x507A;
constexpr uint32_t kEepromKey = 0x507B;
constexpr uint32_t kTmuKeys = 0x5090;
constexpr uint32_t kTmuControl = 0x5098;
constexpr uint32_t kClockControl = 0x50B0;

constexpr uint8_t kByteMode = 0x00, kBlockMode = 0x01, kOptionMode = 0x80, kBrokenMode = 0xFF;
constexpr uint8_t kRefused = 0x01, kFlashOpen = 0x02, kDone = 0x04, kEepromOpen = 0x08, kProtected = 0x80;
constexpr uint8_t kTmuStart = 0x01, kTmuDone = 0x02, kTmuPassed = 0x04, kTmuProtected = 0x08;
constexpr uint8_t kSlowClockOn = 0x08, kSlowClockReady = 0x10;
constexpr uint8_t kProtectionOption = 0x01;
constexpr uint8_t kDividerAtReset = 0x03;

}  // namespace

Memory::Memory(const ChipType& type, const Bench& bench)
    : type_(type),
      bench_(bench),
      stuckByte_(bench.Number("StuckByte")),
      dieId_(bench.Number("BivoDieId").value_or(type.dieId)),
      flash_(type.flashSize) {
    // The first option byte has no complement.
    for (size_t i = 2; HasComplements() && i < options_.size(); i += 2) options_[i] = engi_[i - 1] = 0xFF;
    bench.LoadMemory(type.name, "flash.bin", flash_);
    bench.LoadMemory(type.name, "data.bin", eeprom_);
    bench.LoadMemory(type.name, "options.bin", options_);
    bench.LoadMemory(type.name, "engi.bin", engi_);
    bench.LoadMemory(type.name, "tmu.bin", tmuKeys_);
}

Memory::~Memory() {
    bench_.StoreMemory(type_.name, "flash.bin", flash_);
    bench_.StoreMemory(type_.name, "data.bin", eeprom_);
    bench_.StoreMemory(type_.name, "options.bin", options_);
    bench_.StoreMemory(type_.name, "engi.bin", engi_);
    bench_.StoreMemory(type_.name, "ram.bin", ram_);
}

void Memory::Reset() {
    peripherals_.fill(0);
    if (HasComplements()) Register(FlashControl() + 1) = 0xFF;
    Register(ClockDivider()) = kDividerAtReset;
    block_.clear();
    protected_ = (options_[0] & kProtectionOption) != 0;
}

uint8_t Memory::Peek(uint32_t address) const {
    if (kRam.Holds(address)) return ram_[address];
    if (InFlash(address)) return flash_[address - kFlashStart];
    if (kEeprom.Holds(address)) return eeprom_[address - kEeprom.first];
    if (kOptions.Holds(address)) return options_[address - kOptions.first];
    if (kEngi.Holds(address)) return engi_[address - kEngi.first];
    if (kPeripherals.Holds(address)) return peripherals_[address - kPeripherals.first];
    if (kDieId.Holds(address)) return static_cast<uint8_t>(dieId_ >> (24 - 8 * (address - kDieId.first)));
    return 0;
}

uint32_t Memory::PeekNumber(uint32_t address, uint32_t size) const {
    uint32_t number = 0;
    for (uint32_t i = 0; i < size; ++i) number = number << 8 | Peek(address + i);
    return number;
}

uint8_t Memory::Read(uint32_t address) {
    uint8_t value = Peek(address);
    if (address == kFlashStatus) Register(address) &= kFlashOpen | kEepromOpen;
    if (!protected_) return value;
    if (address == kFlashStatus && type_.flash == FlashKind::Norv) value |= kProtected;
    if (address == kTmuControl && type_.hasTmu) value |= kTmuProtected;
    return InArray(address) ? 0xFF : value;
}

void Memory::Write(uint32_t address, uint8_t value) {
    if (kRam.Holds(address)) {
        ram_[address] = value;
    } else if (kPeripherals.Holds(address)) {
        WriteRegister(address, value);
    } else if (InArray(address)) {
        WriteArray(address, value);
    } else if (kOptions.Holds(address) || kEngi.Holds(address)) {
        Finish(ProgramOption(address, value));
    }
}

void Memory::WriteRegister(uint32_t address, uint8_t value) {
    const uint8_t before = Register(address);
    uint8_t& status = Register(kFlashStatus);
    switch (address) {
        case kFlashStatus:  // A write can only lock.
            status &= value;
            return;
        case kFlashKey:
            if (before == KELMORA_BIVO_UNLOCK_KEY1 && value == KELMORA_BIVO_UNLOCK_KEY2) status |= kFlashOpen;
            break;
        case kEepromKey:
            if (before == KELMORA_BIVO_UNLOCK_KEY2 && value == KELMORA_BIVO_UNLOCK_KEY1) status |= kEepromOpen;
            break;
        case kClockControl:
            if (value & kSlowClockOn) value |= kSlowClockReady;
            break;
        case kTmuControl:
            if (value & kTmuStart) RunTmu();
            return;
        default: break;
    }
    if (address == FlashControl()) block_.clear();
    Register(address) = value;
}

uint8_t Memory::Mode() const {
    const uint8_t mode = Peek(FlashControl());
    return HasComplements() && (mode ^ Peek(FlashControl() + 1)) != 0xFF ? kBrokenMode : mode;
}

void Memory::WriteArray(uint32_t address, uint8_t value) {
    if (Mode() != kBlockMode) return Finish(Mode() == kByteMode && ProgramByte(address, value));

    if (block_.empty()) blockAddress_ = address;
    if (address != blockAddress_ + block_.size()) return Finish(false);
    block_.push_back(value);
    if (block_.size() != type_.blockSize) return;

    Finish(ProgramBlock(blockAddress_, block_));
    Register(FlashControl()) = kByteMode;  // The mode lasts for one block.
    if (HasComplements()) Register(FlashControl() + 1) = 0xFF;
}

bool Memory::ProgramBlock(uint32_t address, std::span<const uint8_t> block) {
    return address % type_.blockSize == 0
        && std::ranges::all_of(block, [&](uint8_t value) { return ProgramByte(address++, value); });
}

bool Memory::ProgramByte(uint32_t address, uint8_t value) {
    const bool open = (Peek(kFlashStatus) & (InFlash(address) ? kFlashOpen : kEepromOpen)) != 0;
    if (!open || protected_ || type_.flash == FlashKind::Rom || !InArray(address)) return false;
    if (address == stuckByte_) return true;
    (InFlash(address) ? flash_[address - kFlashStart] : eeprom_[address - kEeprom.first]) = value;
    return true;
}

bool Memory::ProgramOption(uint32_t address, uint8_t value) {
    // ENGI bytes need the test mode, which only the emulator can enter.
    if (Mode() != kOptionMode || !(Peek(kFlashStatus) & kEepromOpen) || (kEngi.Holds(address) && !testMode_)) {
        return false;
    }
    if (address == stuckByte_) return true;
    if (address == kOptions.first && (options_[0] & ~value & kProtectionOption)) {
        std::ranges::fill(flash_, 0);
        eeprom_.fill(0);
    }
    (kEngi.Holds(address) ? engi_[address - kEngi.first] : options_[address - kOptions.first]) = value;
    return true;
}

void Memory::Finish(bool done) {
    Register(kFlashStatus) |= done ? kDone : kRefused;
    block_.clear();
}

void Memory::RunTmu() {
    if (!type_.hasTmu || !(Peek(kClockControl) & kSlowClockReady)) return;
    const bool passed = std::equal(tmuKeys_.begin(), tmuKeys_.end(), &Register(kTmuKeys));
    Register(kTmuControl) = passed ? kTmuDone | kTmuPassed : kTmuDone;
    protected_ = protected_ && !passed;
}

}  // namespace kelmora::sim::bivo
