// Sector flash that is programmed in bytes, halfwords or words. The options are set through up to three option
// control registers, and take effect as soon as they are programmed.
#include "simulator/cortex/flash_controller.h"

namespace kelmora::sim::cortex {
namespace {

enum Register : uint32_t {
    kAccess = 0x00,
    kKey = 0x04,
    kOptionKey = 0x08,
    kStatus = 0x0C,
    kControl = 0x10,
    kOptionControl = 0x14,
    kOptionControl2 = 0x18,
    kOptionControl3 = 0x1C,
};

enum StatusBit : uint32_t {
    kDone = Bit(0),
    kProtectionError = Bit(4),
    kAlignmentError = Bit(5),
    kWidthError = Bit(6),
    kSequenceError = Bit(7),
    kBusy = Bit(16),
};

enum ControlBit : uint32_t {
    kProgram = Bit(0),
    kSectorErase = Bit(1),
    kMassErase = Bit(2),
    kSecondMassErase = Bit(15),
    kStart = Bit(16),
    kLock = Bit(31),
};

enum OptionBit : uint32_t {
    kOptionLock = Bit(0),
    kOptionStart = Bit(1),
    kOneBank = Bit(29),
    kSplitBanks = Bit(30),
    kPcropMode = Bit(31),
    kPcropRelease = Bit(31),
};

constexpr uint32_t kSoftwareWatchdog = Bit(5);
constexpr uint32_t kSecondBankSector = 16;
constexpr uint32_t kLockBytes = 16;

using OptionWords = std::array<uint32_t, 3>;

class OptcrController final : public FlashController {
public:
    OptcrController(const ChipModel& model, const Bench& bench)
        : FlashController(model, bench, 0xFF), voltage_(bench.Voltage()) {
        if (Extended()) {
            extra_ = Memory({0x1FF0F000, 1024 + kLockBytes}, 0xFF);
            SetFactoryData({0x1FF0F420, 0x3E0}, 0x1FF0F442);
            view_ = Memory({0x1FFF0000, 0x30}, 0xFF);
        } else {
            extra_ = Memory({0x1FFF7800, 512 + kLockBytes}, 0xFF);
            SetFactoryData({0x1FFF7A10, 0x1F0}, 0x1FFF7A22);
            view_ = Memory({0x1FFFC000, 0x10}, 0xFF);
        }
        options_ = Memory({view_.Addresses().start, sizeof(OptionWords)}, 0);
        SetStored(FactoryOptions());
    }

    void Reset() override {
        lock_.Reset();
        optionLock_.Reset();
        status_.Reset();
        control_ = 0;
        LoadOptions();
    }

    [[nodiscard]] uint32_t WatchdogsStartedAtReset() const override { return (active_[0] & kSoftwareWatchdog) ? 0 : 1; }

private:
    struct Sector {
        uint32_t number;
        Range range;
    };

    [[nodiscard]] bool Extended() const { return model_.Has(kBootAddresses); }
    [[nodiscard]] bool PcropMode() const { return !Extended() && model_.Has(kPcrop) && active_[0] & kPcropMode; }

    [[nodiscard]] OptionWords FactoryOptions() const {
        if (Extended()) return {0xFFFFAAFC};
        if (model_.Has(kTwoBanks)) return {0x0FFFAAEC, 0x0FFF0000};
        return {model_.Has(kWideGuards) ? 0x7FFFAAFCU : 0x0FFFAAFCU};
    }

    void SetStored(const OptionWords& words) {
        for (uint32_t i = 0; i < words.size(); ++i) options_.Set(options_.Addresses().start + 4 * i, 4, words[i]);
    }

    void LoadOptions() {
        for (uint32_t i = 0; i < active_.size(); ++i) active_[i] = options_.Get(options_.Addresses().start + 4 * i);
        staged_ = active_;
        LayOutSectors();
        ShowOptions();

        SetLevel(LevelOf(Field(active_[0], 8, 8)));
        for (const Sector& sector : sectors_) {
            const bool guarded = IsGuarded(sector.number);
            const bool listed = Extended() && model_.Has(kPcrop) && active_[2] & Bit(sector.number);
            if (listed || (PcropMode() && !guarded)) {
                AddGuard(sector.range, Guard::kExecuteOnly);
            } else if (guarded && !PcropMode()) {
                AddGuard(sector.range, Guard::kWriteProtected);
            }
        }
    }

    [[nodiscard]] bool HasTwoBanks() const {
        if (!model_.Has(kTwoBanks)) return false;
        return Extended() ? !(active_[0] & kOneBank) : model_.flashKiB == 2048 || active_[0] & kSplitBanks;
    }

    void LayOutSectors() {
        const uint32_t banks = HasTwoBanks() ? 2 : 1;
        const uint32_t smallest = Extended() ? model_.page / banks : model_.page;
        bankSize_ = flash_.Addresses().size / banks;
        sectors_.clear();
        for (uint32_t bank = 0; bank < banks; ++bank) {
            for (uint32_t index = 0, offset = 0; offset < bankSize_; ++index) {
                const uint32_t size = index < 4 ? smallest : smallest * (index == 4 ? 4 : 8);
                sectors_.push_back({bank * kSecondBankSector + index, {kFlashStart + bank * bankSize_ + offset, size}});
                offset += size;
            }
        }
    }

    [[nodiscard]] bool IsGuarded(uint32_t sector) const {
        const uint32_t bank = sector / kSecondBankSector;
        const uint32_t index = sector % kSecondBankSector;
        if (Extended() && HasTwoBanks()) return !Field(active_[0], 16 + bank * 6 + index / 2, 1);
        return !Field(active_[bank], 16 + std::min(index, 14U), 1);
    }

    /// In memory each half of a register has a double word of its own, and bits that mean nothing there read 1.
    void ShowOptions() {
        OptionWords shown = active_;
        shown[0] |= kOptionLock | kOptionStart;
        shown[2] |= 0x7F000000;
        if (Extended()) {
            if (!model_.Has(kTwoBanks)) shown[0] |= 0x3F000000;
        } else if (!model_.Has(kPcrop)) {
            shown[0] |= 0xF0000010;
        } else if (!model_.Has(kWideGuards)) {
            shown[0] |= 0x30000000;
        }
        const Range view = view_.Addresses();
        for (uint32_t half = 0; half < view.size / 8; ++half) {
            view_.Set(view.start + 8 * half, 2, Field(shown[half / 2], half % 2 * 16, 16));
        }
        if (Extended()) view_.Set(view.start + 0x28, 1, shown[2] >> 24);
    }

    std::optional<uint32_t> ReadOptions(uint32_t address, uint32_t size) override {
        if (!view_.Holds(address, size) || !IsOpen()) return std::nullopt;
        return view_.Get(address, size);
    }

    std::optional<uint32_t> ReadRegister(uint32_t offset) override {
        switch (offset) {
            case kAccess:
            case kKey:
            case kOptionKey: return 0;
            case kStatus: return status_.Poll();
            case kControl: return control_ | lock_.IfLocked(kLock);
            case kOptionControl: return staged_[0] | optionLock_.IfLocked(kOptionLock);
            case kOptionControl2: return staged_[1];
            case kOptionControl3: return staged_[2];
            default: return std::nullopt;
        }
    }

    bool WriteRegister(uint32_t offset, uint32_t value) override {
        switch (offset) {
            case kAccess: break;
            case kKey: lock_.Offer(value); break;
            case kOptionKey: optionLock_.Offer(value); break;
            case kStatus: status_.Clear(value); break;
            case kControl: Control(value); break;
            case kOptionControl: ControlOptions(value); break;
            case kOptionControl2:
            case kOptionControl3:
                if (optionLock_.IsOpen()) staged_[(offset - kOptionControl) / 4] = value;
                break;
            default: return false;
        }
        return true;
    }

    void Control(uint32_t value) {
        if (!lock_.IsOpen()) return;
        control_ = value & ~(kStart | kLock);
        if (value & kStart) status_.Begin(StatusRegister::kErasePolls, Erase());
        if (value & kLock) lock_.Lock();
    }

    uint32_t Erase() {
        Range range;
        if (control_ & kSectorErase) {
            const auto sector = std::ranges::find(sectors_, Field(control_, 3, 5), &Sector::number);
            if (sector != sectors_.end() && !(control_ & kMassErase)) range = sector->range;
        } else {
            const bool second = HasTwoBanks() && control_ & kSecondMassErase;
            range = Range::OfUnits(kFlashStart, bankSize_, control_ & kMassErase ? 0 : 1, second ? 1 : 0);
        }
        return EraseFlash(range) ? kDone : kProtectionError;
    }

    void ControlOptions(uint32_t value) {
        if (!optionLock_.IsOpen()) return;
        staged_[0] = value & ~(kOptionLock | kOptionStart);
        if (value & kOptionStart) ProgramOptions();
        if (value & kOptionLock) optionLock_.Lock();
    }

    /// Execute-only sectors stay so, unless the flash is wiped.
    void ProgramOptions() {
        const bool wiped = WipeIfUnprotecting(LevelOf(Field(staged_[0], 8, 8)));
        if (PcropMode() && !wiped) {
            const uint32_t guards = model_.Has(kWideGuards) ? 0x7FFF0000 : 0x0FFF0000;
            staged_[0] |= kPcropMode | (active_[0] & guards);
            staged_[1] |= active_[1] & guards;
        }
        if (!wiped || !(active_[2] & kPcropRelease)) staged_[2] |= Field(active_[2], 0, 8);
        SetStored(staged_);
        LoadOptions();
        status_.Begin(StatusRegister::kErasePolls, kDone);
    }

    bool WriteMemory(Memory& memory, uint32_t address, uint32_t size, uint32_t value) override {
        if (&memory == &options_) return false;
        if (!status_.TakesStore(kSequenceError)) return true;
        status_.Begin(StatusRegister::kProgramPolls, Program(memory, address, size, value));
        return true;
    }

    uint32_t Program(Memory& memory, uint32_t address, uint32_t size, uint32_t value) {
        if (!lock_.IsOpen() || !(control_ & kProgram)) return kSequenceError;
        if (size != Bit(Field(control_, 8, 2)) || size > WidestWrite()) return kWidthError;
        if (address % size != 0) return kAlignmentError;
        if (!MayChange({address, size}) || (&memory == &extra_ && IsOtpLocked(address))) return kProtectionError;
        memory.Program(address, size, value);
        return kDone;
    }

    [[nodiscard]] uint32_t WidestWrite() const {
        if (voltage_ >= 2.6) return 4;
        return voltage_ >= 2.0 ? 2 : 1;
    }

    [[nodiscard]] bool IsOtpLocked(uint32_t address) const {
        const Range data{extra_.Addresses().start, extra_.Addresses().size - kLockBytes};
        const uint32_t block = (address - data.start) / (data.size / kLockBytes);
        return data.Contains(address) && extra_.Get(data.start + data.size + block, 1) == 0;
    }

    const double voltage_;
    KeyLock lock_{KELMORA_FLASH_KEY1, KELMORA_FLASH_KEY2};
    KeyLock optionLock_{KELMORA_OPTION_KEY1, KELMORA_OPTION_KEY2};
    StatusRegister status_{kBusy, hangs_};
    uint32_t control_ = 0;
    OptionWords active_{};
    OptionWords staged_{};
    Memory view_;
    uint32_t bankSize_ = 0;
    std::vector<Sector> sectors_;
};

}  // namespace

std::unique_ptr<FlashController> MakeOptcrController(const ChipModel& model, const Bench& bench) {
    return std::make_unique<OptcrController>(model, bench);
}

}  // namespace kelmora::sim::cortex
