// Page flash that is programmed in halfwords. Each option byte is a halfword with its complement.
#include "simulator/cortex/flash_controller.h"

namespace kelmora::sim::cortex {
namespace {

enum Register : uint32_t {
    kAccess = 0x00,
    kKey = 0x04,
    kOptionKey = 0x08,
    kStatus = 0x0C,
    kControl = 0x10,
    kAddress = 0x14,
    kOptionStatus = 0x1C,
    kGuards = 0x20,
    kSecondBank = 0x40,
};

enum StatusBit : uint32_t { kBusy = Bit(0), kProgramError = Bit(2), kProtectionError = Bit(4), kDone = Bit(5) };

enum ControlBit : uint32_t {
    kProgram = Bit(0),
    kPageErase = Bit(1),
    kMassErase = Bit(2),
    kOptionProgram = Bit(4),
    kOptionErase = Bit(5),
    kStart = Bit(6),
    kLock = Bit(7),
    kOptionsOpen = Bit(9),
    kReload = Bit(13),
    kSecondLock = Bit(31),
    kModes = kProgram | kPageErase | kMassErase | kOptionProgram | kOptionErase,
};

/// In the user option byte.
constexpr uint32_t kSoftwareWatchdog = Bit(0);
constexpr Range kOptions{0x1FFFF800, 16};
constexpr uint32_t kGuardBlock = 4 * kKiB;

class ObrController final : public FlashController {
public:
    ObrController(const ChipModel& model, const Bench& bench) : FlashController(model, bench, 0xFF) {
        const uint32_t bankSize = flash_.Addresses().size / (model.Has(kTwoBanks) ? 2 : 1);
        banks_.push_back({{kFlashStart, bankSize}, kLock, {kBusy, hangs_}});
        if (model.Has(kTwoBanks)) banks_.push_back({{kFlashStart + bankSize, bankSize}, kSecondLock, {kBusy, hangs_}});

        options_ = Memory(kOptions, 0xFF);
        for (uint32_t at = 0; at < kOptions.size; at += 2) SetOption(kOptions.start + at, at == 0 ? OpenValue() : 0xFF);
    }

    void Reset() override {
        for (Bank& bank : banks_) {
            bank.lock.Reset();
            bank.status.Reset();
            bank.modes = 0;
        }
        optionLock_.Reset();
        LoadOptions();
    }

    [[nodiscard]] uint32_t WatchdogsStartedAtReset() const override { return (Option(1) & kSoftwareWatchdog) ? 0 : 1; }

private:
    struct Bank {
        Range range;
        uint32_t lockBit;
        StatusRegister status;
        KeyLock lock{KELMORA_FLASH_KEY1, KELMORA_FLASH_KEY2};
        uint32_t modes = 0;
        uint32_t address = 0;
    };

    [[nodiscard]] uint32_t OpenValue() const { return model_.Has(kLevel2) ? 0xAA : 0xA5; }

    [[nodiscard]] Level ReadoutLevel(uint32_t value) const {
        if (model_.Has(kLevel2)) return LevelOf(value);
        return value == OpenValue() ? Level::kOpen : Level::kReadProtected;
    }

    void SetOption(uint32_t address, uint32_t value) { options_.Set(address, 2, (value & 0xFF) | ~value << 8); }

    /// A byte that does not match its complement counts as erased.
    [[nodiscard]] uint32_t Option(uint32_t index) const {
        const uint32_t pair = options_.Get(kOptions.start + 2 * index, 2);
        return (Field(pair, 0, 8) ^ Field(pair, 8, 8)) == 0xFF ? Field(pair, 0, 8) : 0xFF;
    }

    void LoadOptions() {
        SetLevel(ReadoutLevel(Option(0)));
        const uint32_t user = Option(1) | Option(2) << 8 | Option(3) << 16;
        optionStatus_ = (IsOpen() ? 0 : Bit(1)) | (IsSealed() ? Bit(2) : 0) | user << (model_.Has(kLevel2) ? 8 : 2);
        guards_ = Option(4) | Option(5) << 8 | Option(6) << 16 | Option(7) << 24;

        // The last bit guards all that is left.
        for (uint32_t block = 0; block < flash_.Addresses().size / kGuardBlock; ++block) {
            if (guards_ & Bit(std::min(block, 31U))) continue;
            AddGuard({kFlashStart + block * kGuardBlock, kGuardBlock}, Guard::kWriteProtected);
        }
    }

    std::optional<uint32_t> ReadRegister(uint32_t offset) override {
        if (offset / kSecondBank >= banks_.size()) return std::nullopt;
        Bank& bank = banks_[offset / kSecondBank];
        switch (offset % kSecondBank) {
            case kAccess:
            case kKey:
            case kOptionKey: return 0;
            case kStatus: return bank.status.Poll();
            case kControl:
                return bank.modes | bank.lock.IfLocked(bank.lockBit) | (OptionsOpen(bank) ? +kOptionsOpen : 0);
            case kAddress: return bank.address;
            case kOptionStatus: return optionStatus_;
            case kGuards: return guards_;
            default: return std::nullopt;
        }
    }

    bool WriteRegister(uint32_t offset, uint32_t value) override {
        if (offset / kSecondBank >= banks_.size()) return false;
        Bank& bank = banks_[offset / kSecondBank];
        switch (offset % kSecondBank) {
            case kAccess: break;
            case kKey: bank.lock.Offer(value); break;
            case kOptionKey:
                if (IsFirst(bank) && bank.lock.IsOpen()) optionLock_.Offer(value);
                break;
            case kStatus: bank.status.Clear(value); break;
            case kControl: Control(bank, value); break;
            case kAddress: bank.address = value; break;
            default: return false;
        }
        return true;
    }

    [[nodiscard]] bool IsFirst(const Bank& bank) const { return &bank == banks_.data(); }
    [[nodiscard]] bool OptionsOpen(const Bank& bank) const { return IsFirst(bank) && optionLock_.IsOpen(); }

    void Control(Bank& bank, uint32_t value) {
        if (!bank.lock.IsOpen()) return;
        bank.modes = value & kModes;
        if (IsFirst(bank) && !(value & kOptionsOpen)) optionLock_.Lock();
        if (value & kStart) bank.status.Begin(StatusRegister::kErasePolls, Erase(bank));
        if (value & bank.lockBit) bank.lock.Lock();
        if (value & kReload && model_.Has(kLevel2)) resetRequested_ = true;
    }

    uint32_t Erase(const Bank& bank) {
        if (bank.modes == kOptionErase && OptionsOpen(bank)) {
            options_.Erase(kOptions);
            return kDone;
        }
        if (bank.modes == kMassErase) return EraseFlash(bank.range) ? kDone : kProtectionError;
        if (bank.modes != kPageErase || !bank.range.Contains(bank.address)) return kProgramError;
        return EraseFlash({bank.address / model_.page * model_.page, model_.page}) ? kDone : kProtectionError;
    }

    bool WriteMemory(Memory& memory, uint32_t address, uint32_t size, uint32_t value) override {
        const bool option = &memory == &options_;
        Bank& bank = option || banks_.front().range.Contains(address) ? banks_.front() : banks_.back();
        if (!bank.lock.IsOpen() || bank.modes != (option ? kOptionProgram : kProgram)) return false;
        if (option && !OptionsOpen(bank)) return false;
        if (!bank.status.TakesStore(kProgramError)) return true;

        uint32_t outcome = kProgramError;
        if (size == 2 && address % 2 == 0) outcome = option ? ProgramOption(address, value) : Program(address, value);
        bank.status.Begin(StatusRegister::kProgramPolls, outcome);
        return true;
    }

    uint32_t Program(uint32_t address, uint32_t value) {
        if (!MayChange({address, 2})) return kProtectionError;
        if (value != 0 && !flash_.IsErased({address, 2})) return kProgramError;
        flash_.Program(address, 2, value);
        return kDone;
    }

    uint32_t ProgramOption(uint32_t address, uint32_t value) {
        const bool unprotects = address == kOptions.start && !IsOpen() && (value & 0xFF) == OpenValue();
        // The clocked chips take the value that unprotects them without an erase.
        if (!options_.IsErased({address, 2}) && !(unprotects && model_.Has(kClocked))) return kProgramError;
        if (unprotects) WipeIfUnprotecting(Level::kOpen);
        SetOption(address, value);
        return kDone;
    }

    std::vector<Bank> banks_;
    KeyLock optionLock_{KELMORA_FLASH_KEY1, KELMORA_FLASH_KEY2};
    uint32_t optionStatus_ = 0;
    uint32_t guards_ = 0;
};

}  // namespace

std::unique_ptr<FlashController> MakeObrController(const ChipModel& model, const Bench& bench) {
    return std::make_unique<ObrController>(model, bench);
}

}  // namespace kelmora::sim::cortex
