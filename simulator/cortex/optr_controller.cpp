// Page flash that is programmed in double words. The options are set through registers, and stored as words that are
// each followed by their complement.
#include "simulator/cortex/flash_controller.h"

namespace kelmora::sim::cortex {
namespace {

enum Register : uint32_t { kAccess = 0x00, kKey = 0x08, kOptionKey = 0x0C, kStatus = 0x10, kControl = 0x14 };

enum StatusBit : uint32_t {
    kDone = Bit(0),
    kNotErased = Bit(3),
    kProtectionError = Bit(4),
    kAlignmentError = Bit(5),
    kWidthError = Bit(6),
    kSequenceError = Bit(7),
    kBusy = Bit(16),
};

enum ControlBit : uint32_t {
    kProgram = Bit(0),
    kPageErase = Bit(1),
    kMassErase = Bit(2),
    kSecondMassErase = Bit(15),
    kStart = Bit(16),
    kOptionStart = Bit(17),
    kReload = Bit(27),
    kOptionLock = Bit(30),
    kLock = Bit(31),
};

enum Option : uint32_t { kMain, kPcropA, kPcropAEnd, kGuard1A, kGuard2A, kPcropB, kPcropBEnd, kGuard1B, kGuard2B };
using OptionWords = std::array<uint32_t, kGuard2B + 1>;

constexpr OptionWords kOneBankRegisters{0x20, 0x24, 0x28, 0x2C, 0x30, 0x34, 0x38, 0x3C, 0x50};
constexpr OptionWords kTwoBankRegisters{0x20, 0x24, 0x28, 0x2C, 0x30, 0x44, 0x48, 0x4C, 0x50};
constexpr uint32_t kUnusedGuardRegister = 0x4C;

constexpr uint32_t kSoftwareWatchdog = Bit(16);
constexpr Range kOptions{0x1FFF7800, 2 * sizeof(OptionWords)};
constexpr uint32_t kNoGuard = 0xFF00FFFF;
constexpr uint32_t kSplitBanks = Bit(21);
constexpr uint32_t kPcropRelease = Bit(31);
constexpr uint32_t kDoubleWord = 8;
constexpr uint32_t kBankPages = 256;

class OptrController final : public FlashController {
public:
    OptrController(const ChipModel& model, const Bench& bench) : FlashController(model, bench, 0xFF) {
        extra_ = Memory({0x1FFF7000, kKiB}, 0xFF);
        SetFactoryData({0x1FFF7500, 0x300}, 0x1FFF75E0);
        options_ = Memory(kOptions, 0xFF);

        const uint32_t noEnd = ~0U << PcropBits();
        const uint32_t eighth = model.Has(kMailbox) ? 0xFFFF0000 : kNoGuard;
        SetStored({0xFFEFFFAA, ~0U, noEnd & ~kPcropRelease, kNoGuard, kNoGuard, ~0U, noEnd, eighth, kNoGuard});
    }

    void Reset() override {
        lock_.Reset();
        optionLock_.Reset();
        status_.Reset();
        latch_.Clear();
        control_ = 0;
        LoadOptions();
    }

    [[nodiscard]] uint32_t WatchdogsStartedAtReset() const override {
        return (active_[kMain] & kSoftwareWatchdog) ? 0 : 1;
    }

private:
    [[nodiscard]] uint32_t PcropBits() const { return model_.Has(kTwoBanks) && model_.page == 4096 ? 17 : 16; }

    /// A reduced flash is one bank or two, as the options say.
    [[nodiscard]] uint32_t BankSize() const {
        const uint32_t size = flash_.Addresses().size;
        const bool two = model_.Has(kTwoBanks) && (size > kBankPages * model_.page || active_[kMain] & kSplitBanks);
        return two ? size / 2 : size;
    }

    [[nodiscard]] uint32_t AreaBase(Option option) const {
        return option >= kPcropB && model_.Has(kTwoBanks) ? kFlashStart + BankSize() : kFlashStart;
    }

    [[nodiscard]] Range PcropArea(const OptionWords& words, Option start) const {
        return Range::OfUnits(AreaBase(start), kDoubleWord, Field(words[start], 0, PcropBits()),
                              Field(words[start + 1], 0, PcropBits()));
    }

    void SetStored(const OptionWords& words) {
        for (uint32_t i = 0; i < words.size(); ++i) {
            options_.Set(kOptions.start + 8 * i, 4, words[i]);
            options_.Set(kOptions.start + 8 * i + 4, 4, ~words[i]);
        }
    }

    void LoadOptions() {
        for (uint32_t i = 0; i < active_.size(); ++i) active_[i] = options_.Get(kOptions.start + 8 * i);
        if (options_.Get(kOptions.start + 4, 1) != Field(~active_[kMain], 0, 8)) active_[kMain] |= 0xFF;
        staged_ = active_;

        SetLevel(LevelOf(Field(active_[kMain], 0, 8)));
        AddGuard(PcropArea(active_, kPcropA), Guard::kExecuteOnly);
        if (model_.Has(kPcrop)) AddGuard(PcropArea(active_, kPcropB), Guard::kExecuteOnly);
        for (const Option guard : {kGuard1A, kGuard2A, kGuard1B, kGuard2B}) {
            if (guard >= kGuard1B && !model_.Has(kTwoBanks)) break;
            const uint32_t pages = active_[guard];
            AddGuard(Range::OfUnits(AreaBase(guard), model_.page, Field(pages, 0, 8), Field(pages, 16, 8)),
                     Guard::kWriteProtected);
        }
    }

    uint32_t* OptionRegister(uint32_t offset) {
        const OptionWords& offsets = model_.Has(kTwoBanks) ? kTwoBankRegisters : kOneBankRegisters;
        const auto found = std::ranges::find(offsets, offset);
        return found == offsets.end() ? nullptr : &staged_[found - offsets.begin()];
    }

    std::optional<uint32_t> ReadRegister(uint32_t offset) override {
        switch (offset) {
            case kAccess:
            case kKey:
            case kOptionKey: return 0;
            case kStatus: return status_.Poll();
            case kControl: return control_ | lock_.IfLocked(kLock) | optionLock_.IfLocked(kOptionLock);
            default:
                if (const uint32_t* option = OptionRegister(offset)) return *option;
                return offset == kUnusedGuardRegister ? std::optional(kNoGuard) : std::nullopt;
        }
    }

    bool WriteRegister(uint32_t offset, uint32_t value) override {
        switch (offset) {
            case kAccess: break;
            case kKey: lock_.Offer(value); break;
            case kOptionKey:
                if (lock_.IsOpen()) optionLock_.Offer(value);
                break;
            case kStatus: status_.Clear(value); break;
            case kControl: Control(value); break;
            default:
                uint32_t* option = OptionRegister(offset);
                if (option && optionLock_.IsOpen()) *option = value;
                return option != nullptr;
        }
        return true;
    }

    void Control(uint32_t value) {
        if (!lock_.IsOpen()) return;
        control_ = Field(value, 0, 16);
        latch_.Clear();
        if (value & kStart)
            status_.Begin(StatusRegister::kErasePolls, EraseFlash(Selected()) ? kDone : kProtectionError);
        if (value & kOptionStart && optionLock_.IsOpen()) ProgramOptions();
        if (value & kReload && optionLock_.IsOpen()) resetRequested_ = true;
        if (value & (kLock | kOptionLock)) optionLock_.Lock();
        if (value & kLock) lock_.Lock();
    }

    [[nodiscard]] Range Selected() const {
        const bool twoBanks = BankSize() < flash_.Addresses().size;
        if (!(control_ & kPageErase)) {
            const bool second = twoBanks && control_ & kSecondMassErase;
            return Range::OfUnits(kFlashStart, BankSize(), control_ & kMassErase ? 0 : 1, second ? 1 : 0);
        }
        // Small pages are numbered within their bank, even in a reduced flash; large ones straight through.
        const uint32_t page = Field(control_, 3, 12);
        if (!twoBanks || model_.page == 4096) return {kFlashStart + page * model_.page, model_.page};
        const uint32_t offset = page % kBankPages * model_.page;
        return offset < BankSize() ? Range{kFlashStart + page / kBankPages * BankSize() + offset, model_.page}
                                   : Range{};
    }

    /// An execute-only area can only grow, unless the flash is wiped and the options release it then.
    void ProgramOptions() {
        const bool wiped = WipeIfUnprotecting(LevelOf(Field(staged_[kMain], 0, 8)));
        const uint32_t release = active_[kPcropAEnd] & kPcropRelease;
        const uint32_t nextRelease = wiped ? 0 : release | (staged_[kPcropAEnd] & kPcropRelease);
        for (const Option start : {kPcropA, kPcropB}) {
            if ((wiped && release) || PcropArea(staged_, start).Covers(PcropArea(active_, start))) continue;
            staged_[start] = active_[start];
            staged_[start + 1] = active_[start + 1];
        }
        staged_[kPcropAEnd] = (staged_[kPcropAEnd] & ~kPcropRelease) | nextRelease;
        SetStored(staged_);
        status_.Begin(StatusRegister::kErasePolls, kDone);
    }

    bool WriteMemory(Memory& memory, uint32_t address, uint32_t size, uint32_t value) override {
        if (&memory == &options_) return false;
        if (!status_.TakesStore(kSequenceError)) {
            latch_.Clear();
        } else if (!lock_.IsOpen() || !(control_ & kProgram)) {
            status_.Raise(kSequenceError);
        } else if (size != 4) {
            status_.Raise(kWidthError);
        } else if (const auto state = latch_.Add(address, value, kDoubleWord); state == WriteLatch::State::kFull) {
            status_.Begin(StatusRegister::kProgramPolls, ProgramLatch(memory));
            latch_.Clear();
        } else if (state == WriteLatch::State::kMisaligned) {
            status_.Raise(kAlignmentError);
        }
        return true;
    }

    uint32_t ProgramLatch(Memory& memory) {
        if (!MayChange(latch_.Unit())) return kProtectionError;
        if (!memory.IsErased(latch_.Unit()) && !latch_.AllZero()) return kNotErased;
        latch_.ProgramInto(memory);
        return kDone;
    }

    KeyLock lock_{KELMORA_FLASH_KEY1, KELMORA_FLASH_KEY2};
    KeyLock optionLock_{KELMORA_OPTION_KEY1, KELMORA_OPTION_KEY2};
    StatusRegister status_{kBusy, hangs_};
    WriteLatch latch_;
    uint32_t control_ = 0;
    OptionWords active_{};
    OptionWords staged_{};
};

}  // namespace

std::unique_ptr<FlashController> MakeOptrController(const ChipModel& model, const Bench& bench) {
    return std::make_unique<OptrController>(model, bench);
}

}  // namespace kelmora::sim::cortex
