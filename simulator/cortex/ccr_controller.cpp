// Two banks with registers of their own, programmed 32 bytes at a time. Each option has one register that shows it,
// and after that one that sets it. Options take effect as soon as they are programmed.
#include "simulator/cortex/flash_controller.h"

namespace kelmora::sim::cortex {
namespace {

enum Register : uint32_t {
    kAccess = 0x00,
    kKey = 0x04,
    kOptionKey = 0x08,
    kControl = 0x0C,
    kStatus = 0x10,
    kClearStatus = 0x14,
    kOptionControl = 0x18,
    kClearOptionStatus = 0x24,
    kSecondBank = 0x100,
};

enum StatusBit : uint32_t {
    kBusy = Bit(0),
    kDone = Bit(16),
    kProtectionError = Bit(17),
    kSequenceError = Bit(18),
    kWidthError = Bit(19),
    kAlignmentError = Bit(21),
};

enum ControlBit : uint32_t {
    kLock = Bit(0),
    kProgram = Bit(1),
    kSectorErase = Bit(2),
    kBankErase = Bit(3),
    kStart = Bit(7),
};

enum OptionControlBit : uint32_t { kOptionLock = Bit(0), kOptionStart = Bit(1) };

enum Option : uint32_t { kMain, kPcrop1, kSecure1, kGuards1, kMainBoot, kSecondBoot, kPcrop2, kSecure2, kGuards2 };
using OptionWords = std::array<uint32_t, kGuards2 + 1>;

constexpr OptionWords kShownAt{0x1C, 0x28, 0x30, 0x38, 0x40, 0x48, 0x128, 0x130, 0x138};
constexpr OptionWords kFactoryOptions{0x0106AAFC, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF};
constexpr std::array kHiddenAreas{kPcrop1, kSecure1, kPcrop2, kSecure2};

constexpr uint32_t kSoftwareWatchdog = Bit(4);
constexpr uint32_t kSoftwareSecondWatchdog = Bit(5);
constexpr Range kOptions{0x1FF1F000, sizeof(OptionWords)};
constexpr uint32_t kFlashWord = 32;
constexpr uint32_t kBankSize = 1024 * kKiB;
constexpr uint32_t kAreaBlock = 4 * kKiB;

constexpr uint32_t BankStart(Option option) {
    return option >= kPcrop2 ? kFlashStart + kBankSize : kFlashStart;
}

Range AreaOf(const OptionWords& words, Option option) {
    const uint32_t last = std::min(Field(words[option], 16, 9), kBankSize / kAreaBlock - 1);
    return Range::OfUnits(BankStart(option), kAreaBlock, Field(words[option], 0, 9), last);
}

class CcrController final : public FlashController {
public:
    CcrController(const ChipModel& model, const Bench& bench) : FlashController(model, bench, 0xFF) {
        options_ = Memory(kOptions, 0xFF);
        SetStored(kFactoryOptions);
    }

    void Reset() override {
        banks_ = {Bank{kFlashStart, {kBusy, hangs_}}, Bank{kFlashStart + kBankSize, {kBusy, hangs_}}};
        optionLock_.Reset();
        optionStatus_.Reset();
        LoadOptions();
    }

    [[nodiscard]] bool SealsAtOnce() const override { return false; }

    [[nodiscard]] uint32_t WatchdogsStartedAtReset() const override {
        return (active_[kMain] & kSoftwareWatchdog ? 0 : 1) | (active_[kMain] & kSoftwareSecondWatchdog ? 0 : 2);
    }

private:
    struct Bank {
        uint32_t start;
        StatusRegister status;
        KeyLock lock{KELMORA_FLASH_KEY1, KELMORA_FLASH_KEY2};
        WriteLatch latch{};
        uint32_t control = 0;
    };

    void SetStored(const OptionWords& words) {
        for (uint32_t i = 0; i < words.size(); ++i) options_.Set(kOptions.start + 4 * i, 4, words[i]);
    }

    void LoadOptions() {
        for (uint32_t i = 0; i < active_.size(); ++i) active_[i] = options_.Get(kOptions.start + 4 * i);
        staged_ = active_;

        SetLevel(LevelOf(Field(active_[kMain], 8, 8)));
        for (const Option area : kHiddenAreas) AddGuard(AreaOf(active_, area), Guard::kExecuteOnly);
        for (const Option guards : {kGuards1, kGuards2}) {
            for (uint32_t sector = 0; sector < kBankSize / model_.page; ++sector) {
                if (active_[guards] & Bit(sector)) continue;
                AddGuard({BankStart(guards) + sector * model_.page, model_.page}, Guard::kWriteProtected);
            }
        }
    }

    std::optional<uint32_t> ReadOptions(uint32_t /*address*/, uint32_t /*size*/) override { return std::nullopt; }

    std::optional<uint32_t> ReadRegister(uint32_t offset) override {
        if (offset / kSecondBank >= banks_.size()) return std::nullopt;
        Bank& bank = banks_[offset / kSecondBank];
        switch (offset % kSecondBank) {
            case kAccess:
            case kKey:
            case kOptionKey:
            case kClearStatus:
            case kClearOptionStatus: return 0;
            case kControl: return bank.control | bank.lock.IfLocked(kLock);
            case kStatus: return bank.status.Poll();
            case kOptionControl: return optionLock_.IfLocked(kOptionLock);
            default: return ReadOption(offset);
        }
    }

    std::optional<uint32_t> ReadOption(uint32_t offset) {
        if (offset == kShownAt[kMain]) return (active_[kMain] & ~kBusy) | optionStatus_.Poll();
        for (uint32_t i = 0; i < kShownAt.size(); ++i) {
            if (offset == kShownAt[i]) return active_[i];
            if (offset == kShownAt[i] + 4) return staged_[i];
        }
        return std::nullopt;
    }

    bool WriteRegister(uint32_t offset, uint32_t value) override {
        if (offset / kSecondBank >= banks_.size()) return false;
        Bank& bank = banks_[offset / kSecondBank];
        switch (offset % kSecondBank) {
            case kAccess:
            case kStatus:
            case kClearOptionStatus: break;
            case kKey: bank.lock.Offer(value); break;
            case kOptionKey: optionLock_.Offer(value); break;
            case kControl: Control(bank, value); break;
            case kClearStatus: bank.status.Clear(value); break;
            case kOptionControl:
                if (value & kOptionStart && optionLock_.IsOpen()) ProgramOptions();
                if (value & kOptionLock) optionLock_.Lock();
                break;
            default:
                const auto option = std::ranges::find(kShownAt, offset - 4);
                if (option == kShownAt.end()) return false;
                if (optionLock_.IsOpen()) staged_[option - kShownAt.begin()] = value;
        }
        return true;
    }

    void Control(Bank& bank, uint32_t value) {
        if (!bank.lock.IsOpen()) return;
        bank.control = value & ~(kStart | kLock);
        bank.latch.Clear();
        if (value & kStart) {
            Range range;
            if (value & kSectorErase) range = {bank.start + Field(value, 8, 3) * model_.page, model_.page};
            if (value & kBankErase) range = {bank.start, kBankSize};
            bank.status.Begin(StatusRegister::kErasePolls, EraseFlash(range) ? kDone : kProtectionError);
        }
        if (value & kLock) bank.lock.Lock();
    }

    /// An execute-only or secure area can only grow, unless the flash is wiped.
    void ProgramOptions() {
        const bool wiped = WipeIfUnprotecting(LevelOf(Field(staged_[kMain], 8, 8)));
        for (const Option area : kHiddenAreas) {
            if (!wiped && !AreaOf(staged_, area).Covers(AreaOf(active_, area))) staged_[area] = active_[area];
        }
        SetStored(staged_);
        LoadOptions();
        optionStatus_.Begin(StatusRegister::kErasePolls, 0);
    }

    bool WriteMemory(Memory& memory, uint32_t address, uint32_t size, uint32_t value) override {
        if (&memory != &flash_) return false;
        Bank& bank = banks_[(address - kFlashStart) / kBankSize];
        if (!bank.status.TakesStore(kSequenceError)) {
            bank.latch.Clear();
        } else if (!bank.lock.IsOpen() || !(bank.control & kProgram)) {
            bank.status.Raise(kSequenceError);
        } else if (size != 4) {
            bank.status.Raise(kWidthError);
        } else if (const auto state = bank.latch.Add(address, value, kFlashWord); state == WriteLatch::State::kFull) {
            const bool allowed = MayChange(bank.latch.Unit());
            if (allowed) bank.latch.ProgramInto(flash_);
            bank.status.Begin(StatusRegister::kProgramPolls, allowed ? kDone : kProtectionError);
            bank.latch.Clear();
        } else if (state == WriteLatch::State::kMisaligned) {
            bank.status.Raise(kAlignmentError);
        }
        return true;
    }

    std::vector<Bank> banks_;
    KeyLock optionLock_{KELMORA_OPTION_KEY1, KELMORA_OPTION_KEY2};
    StatusRegister optionStatus_{kBusy, hangs_};
    OptionWords active_{};
    OptionWords staged_{};
};

}  // namespace

std::unique_ptr<FlashController> MakeCcrController(const ChipModel& model, const Bench& bench) {
    return std::make_unique<CcrController>(model, bench);
}

}  // namespace kelmora::sim::cortex
