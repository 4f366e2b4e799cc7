// Program memory that erases to 0 by page and is programmed by half page, and data EEPROM. An option word holds two
// bytes and their complements.
#include "simulator/cortex/flash_controller.h"

namespace kelmora::sim::cortex {
namespace {

enum Register : uint32_t {
    kAccess = 0x00,
    kControl = 0x04,
    kControlKey = 0x0C,
    kProgramKey = 0x10,
    kOptionKey = 0x14,
    kStatus = 0x18,
    kOptionStatus = 0x1C,
    kGuards = 0x20,
    kGuards1 = 0x80,
    kGuards2 = 0x84,
    kGuards3 = 0x88,
};

enum StatusBit : uint32_t {
    kBusy = Bit(0),
    kDone = Bit(1),
    kProtectionError = Bit(8),
    kAlignmentError = Bit(9),
    kWidthError = Bit(10),
    kOptionError = Bit(11),
};

enum ControlBit : uint32_t {
    kControlLock = Bit(0),
    kProgramLock = Bit(1),
    kOptionLock = Bit(2),
    kProgramMemory = Bit(3),
    kEraseFirst = Bit(8),
    kErase = Bit(9),
    kHalfPage = Bit(10),
    kReload = Bit(18),
    kModes = kProgramMemory | kEraseFirst | kErase | kHalfPage,
};

/// In the option status, whose upper half is the user option byte.
constexpr uint32_t kSoftwareWatchdog = Bit(20);
constexpr uint32_t kDataStart = 0x08080000;
constexpr Range kOptions{0x1FF80000, 40};
constexpr uint32_t kFirstGuardWord = kOptions.start + 8;
constexpr uint32_t kGuardBlock = 4 * kKiB;
constexpr uint32_t kPcropMode = Bit(8);

constexpr uint32_t WithComplement(uint32_t half) {
    return half | ~half << 16;
}

/// The two bytes of an option word. One that does not match its complement counts as 0.
constexpr uint32_t Checked(uint32_t word) {
    const uint32_t sum = word ^ word >> 16;
    return word & ((Field(sum, 0, 8) == 0xFF ? 0x00FF : 0) | (Field(sum, 8, 8) == 0xFF ? 0xFF00 : 0));
}

class PecrController final : public FlashController {
public:
    PecrController(const ChipModel& model, const Bench& bench) : FlashController(model, bench, 0) {
        extra_ = Memory({kDataStart, model.dataBytes}, 0);
        options_ = Memory(kOptions, 0);
        for (uint32_t at = 0; at < kOptions.size; at += 4) options_.Set(kOptions.start + at, 4, WithComplement(0));
        options_.Set(kOptions.start, 4, WithComplement(0xAA));
        options_.Set(kOptions.start + 4, 4, WithComplement(0x73));
    }

    void Reset() override {
        for (KeyLock* lock : {&controlLock_, &programLock_, &optionLock_}) lock->Reset();
        status_.Reset();
        latch_.Clear();
        modes_ = 0;
        LoadOptions();
    }

    [[nodiscard]] uint32_t WatchdogsStartedAtReset() const override {
        return (optionStatus_ & kSoftwareWatchdog) ? 0 : 1;
    }

private:
    [[nodiscard]] bool PcropMode() const { return model_.Has(kPcrop) && optionStatus_ & kPcropMode; }

    uint32_t LoadPair(uint32_t address) {
        uint32_t pair = 0;
        for (uint32_t half = 0; half < 2; ++half) {
            const uint32_t word = options_.Get(address + 4 * half);
            if (word != WithComplement(word & 0xFFFF)) status_.Raise(kOptionError);
            pair |= Checked(word) << 16 * half;
        }
        return pair;
    }

    void LoadOptions() {
        optionStatus_ = LoadPair(kOptions.start);
        for (uint32_t i = 0; i < guards_.size(); ++i) guards_[i] = LoadPair(kFirstGuardWord + 8 * i);

        SetLevel(LevelOf(Field(optionStatus_, 0, 8)));
        for (uint32_t block = 0; block < flash_.Addresses().size / kGuardBlock; ++block) {
            const bool guarded = guards_[block / 32] & Bit(block % 32);
            if (guarded == PcropMode()) continue;
            AddGuard({kFlashStart + block * kGuardBlock, kGuardBlock},
                     PcropMode() ? Guard::kExecuteOnly : Guard::kWriteProtected);
        }
    }

    std::optional<uint32_t> ReadRegister(uint32_t offset) override {
        switch (offset) {
            case kAccess:
            case kControlKey:
            case kProgramKey:
            case kOptionKey: return 0;
            case kControl:
                return modes_ | controlLock_.IfLocked(kControlLock) | programLock_.IfLocked(kProgramLock)
                    | optionLock_.IfLocked(kOptionLock);
            case kStatus: return status_.Poll();
            case kOptionStatus: return optionStatus_;
            case kGuards: return guards_[0];
            case kGuards1:
            case kGuards2:
            case kGuards3: return guards_[1 + (offset - kGuards1) / 4];
            default: return std::nullopt;
        }
    }

    bool WriteRegister(uint32_t offset, uint32_t value) override {
        switch (offset) {
            case kAccess: break;
            case kControl: Control(value); break;
            case kControlKey: controlLock_.Offer(value); break;
            case kProgramKey:
            case kOptionKey:
                if (controlLock_.IsOpen()) (offset == kProgramKey ? programLock_ : optionLock_).Offer(value);
                break;
            case kStatus: status_.Clear(value); break;
            default: return false;
        }
        return true;
    }

    void Control(uint32_t value) {
        if (!controlLock_.IsOpen()) return;
        modes_ = value & kModes;
        latch_.Clear();
        if (value & kReload && optionLock_.IsOpen()) resetRequested_ = true;
        if (value & (kControlLock | kProgramLock)) programLock_.Lock();
        if (value & (kControlLock | kOptionLock)) optionLock_.Lock();
        if (value & kControlLock) controlLock_.Lock();
    }

    bool WriteMemory(Memory& memory, uint32_t address, uint32_t size, uint32_t value) override {
        // A store that interrupts an operation spoils the half page that is being filled.
        if (!status_.TakesStore(kAlignmentError)) {
            latch_.Clear();
            return true;
        }
        uint32_t outcome = 0;
        if (address % size != 0) {
            outcome = kAlignmentError;
        } else if (&memory == &extra_) {
            outcome = WriteData(address, size, value);
        } else if (size != 4) {
            outcome = kWidthError;
        } else {
            outcome = &memory == &flash_ ? WriteProgram(address, value) : WriteOption(address, value);
        }
        const bool erases = modes_ & kErase && &memory == &flash_;
        if (outcome != 0) status_.Begin(erases ? StatusRegister::kErasePolls : StatusRegister::kProgramPolls, outcome);
        return true;
    }

    uint32_t WriteData(uint32_t address, uint32_t size, uint32_t value) {
        if (!controlLock_.IsOpen() || !IsOpen()) return kProtectionError;
        extra_.Set(address, size, modes_ & kErase ? 0 : value);
        return kDone;
    }

    /// No outcome while a half page is still being filled.
    uint32_t WriteProgram(uint32_t address, uint32_t value) {
        if (!programLock_.IsOpen() || !MayChange({address, 4})) return kProtectionError;
        if (modes_ & kErase) {
            const Range page{address / model_.page * model_.page, model_.page};
            return modes_ & kProgramMemory && EraseFlash(page) ? kDone : kProtectionError;
        }
        switch (latch_.Add(address, value, modes_ & kHalfPage ? model_.page / 2 : 4)) {
            case WriteLatch::State::kFilling: return 0;
            case WriteLatch::State::kMisaligned: return kAlignmentError;
            case WriteLatch::State::kFull: break;
        }
        latch_.ProgramInto(flash_);
        latch_.Clear();
        return kDone;
    }

    /// Execute-only blocks stay so, unless the memories are wiped.
    uint32_t WriteOption(uint32_t address, uint32_t value) {
        if (!optionLock_.IsOpen() || (PcropMode() && address >= kFirstGuardWord)) return kProtectionError;
        if (address == kOptions.start) {
            const bool wiped = WipeIfUnprotecting(LevelOf(Field(Checked(value), 0, 8)));
            if (wiped) extra_.Erase(extra_.Addresses());
            if (!wiped && PcropMode() && !(Checked(value) & kPcropMode)) return kProtectionError;
        }
        options_.Set(address, 4, value);
        return kDone;
    }

    KeyLock controlLock_{KELMORA_PECR_KEY1, KELMORA_PECR_KEY2};
    KeyLock programLock_{KELMORA_PECR_PROGRAM_KEY1, KELMORA_PECR_PROGRAM_KEY2};
    KeyLock optionLock_{KELMORA_PECR_OPTION_KEY1, KELMORA_PECR_OPTION_KEY2};
    StatusRegister status_{kBusy, hangs_};
    WriteLatch latch_;
    uint32_t modes_ = 0;
    uint32_t optionStatus_ = 0;
    std::array<uint32_t, 4> guards_{};
};

}  // namespace

std::unique_ptr<FlashController> MakePecrController(const ChipModel& model, const Bench& bench) {
    return std::make_unique<PecrController>(model, bench);
}

}  // namespace kelmora::sim::cortex
