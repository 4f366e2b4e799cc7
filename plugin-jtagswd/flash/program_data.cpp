#include "plugin-jtagswd/flash/program_data.h"

#include <algorithm>
#include <vector>

#include "platform/user.h"
#include "plugin-jtagswd/flash/flash_bank.h"
#include "plugin-jtagswd/flash/option_registers.h"

namespace kelmora::jtagswd {
namespace {

using namespace std::chrono_literals;

constexpr char kWriteFailed[] = "Error writing options.";
constexpr char kTimedOut[] = "Timeout programming options.";

/// Programs one chunk of option bytes in the way of the device's family.
class OptionWriter {
public:
    OptionWriter(Target& target, uint32_t address, ConstByteSpan bytes, const OptionRequest& request)
        : target_(target),
          chip_(target.device.chip),
          family_(FamilyOf(chip_)),
          flash_(target.device.registers),
          access_(target.Registers()),
          bank_(access_, chip_, FlashBank::FirstOf(target.device)),
          address_(address),
          bytes_(bytes),
          request_(request) {}

    bool Run() {
        switch (family_.options) {
            case OptionScheme::Optcr: return WriteOptcr();
            case OptionScheme::Ccr: return WriteCcr();
            case OptionScheme::ObrBlock: return WriteObr() && TakeUpNewProtection();
            case OptionScheme::PecrWords: return WritePecr() && TakeUpNewProtection();
            case OptionScheme::Optr: return WriteOptr() && TakeUpNewProtection();
            default: return RunOptionRoutine();
        }
    }

private:
    bool WriteObr() {
        if (!AtFirstOption()) return RunOptionRoutine();
        if (!ReadOptionsBeyondRequest()) return false;
        if (family_.protectionByteTwice && WasReadProtected()) {
            // These chips want the protection byte once before the erase too; only the second write has to succeed.
            static_cast<void>(target_.Loader().WriteOptionByte(bytes_[0], address_));
            platform::WaitResponsively(10ms);
        }
        return EraseOptionBlock() && target_.RefreshWatchdogs() && RunOptionRoutine() && WriteBackOptionsBeyond();
    }

    /// The erase takes the whole block, though the request may name only its start: what lies beyond the request is
    /// read before, and written back after.
    bool ReadOptionsBeyondRequest() {
        const uint32_t first = target_.device.firstOptionAddress;
        const uint32_t last = target_.device.lastOptionAddress;
        if (request_.last >= last) return true;
        keptFrom_ = first + ((request_.last - first) / kObrPair + 1) * kObrPair;
        kept_.resize(last + kObrPair - keptFrom_);
        return target_.ReadData(keptFrom_, kept_) == ReadStatus::Ok;
    }

    /// The chip takes 0xFF from a pair that does not hold a byte and its complement, erased or broken, and so that pair
    /// is written back: as the whole block would be.
    bool WriteBackOptionsBeyond() {
        for (size_t at = 0; at + 1 < kept_.size(); at += kObrPair) {
            const uint8_t value = kept_[at] == Not(kept_[at + 1]) ? kept_[at] : 0xFF;
            const uint32_t address = keptFrom_ + static_cast<uint32_t>(at);
            if (!target_.RefreshWatchdogs() || !Check(target_.Loader().WriteOptionByte(value, address), kWriteFailed)) {
                return false;
            }
        }
        return true;
    }

    bool EraseOptionBlock() {
        constexpr uint32_t kOptionErase = Bit(5);
        constexpr uint32_t kStart = Bit(6);
        constexpr uint32_t kWriteEnable = Bit(9);
        return bank_.RequireIdle() && bank_.WriteControl(kWriteEnable | kOptionErase)
            && bank_.WriteControl(kWriteEnable | kOptionErase | kStart) && bank_.Await(3s)
            && bank_.RequireFinished("Timeout erasing options.")
            && bank_.AcknowledgeEnd("Error erasing options: bit EOP not set.") && bank_.WriteControl(kWriteEnable);
    }

    bool RunOptionRoutine() { return Check(target_.Loader().WriteOptionByte(bytes_[0], address_), kWriteFailed); }

    // An option word holds two bytes, and above them their complements.
    bool WritePecr() {
        constexpr uint32_t kOptionValidityError = Bit(11);
        if (!bank_.ReadStatus()) return false;
        if ((bank_.Status() & kOptionValidityError) && !bank_.WriteStatus(kOptionValidityError)) return false;

        const uint8_t first = bytes_[0];
        if (bytes_.size() == 2) {
            --address_;
            const uint32_t word = MakeWord(first, bytes_[1], Not(first), Not(bytes_[1]));
            const bool unprotecting = family_.eightWritesToUnprotect && request_.removesProtection && AtFirstOption();
            return unprotecting ? UnprotectStubbornly(word) : WriteOptionWord(address_, word);
        }
        // The other byte of the word, and its complement, keep what the chip holds.
        uint32_t old = 0;
        if (address_ % 2 != 0) {
            return ReadOptionWord(address_ - 1, old)
                && WriteOptionWord(address_ - 1, MakeWord(ByteOf(old, 0), first, ByteOf(old, 2), Not(first)));
        }
        const bool keepsLevel0 = AtFirstOption() && !WasReadProtected() && !target_.requests.readProtection;
        return keepsLevel0
            || (ReadOptionWord(address_, old)
                && WriteOptionWord(address_, MakeWord(first, ByteOf(old, 1), Not(first), ByteOf(old, 3))));
    }

    bool ReadOptionWord(uint32_t address, uint32_t& word) const {
        return access_.Read(address, word, "Error reading options.");
    }

    /// Some chips give up their read protection only after seven writes, a reset, and one more.
    bool UnprotectStubbornly(uint32_t word) {
        for (int writes = 0; writes < 7; ++writes) {
            if (!WriteOptionWord(address_, word)) return false;
        }
        return target_.ResetDevice() && target_.InitTarget() && target_.Unlock() && WriteOptionWord(address_, word);
    }

    bool WriteOptionWord(uint32_t address, uint32_t word) {
        constexpr uint32_t kEraseFirst = Bit(8);
        if (!bank_.WriteControl(kEraseFirst)) return false;
        // Over JTAG the write stalls the bus and reports a fault though it works; the end-of-operation bit decides,
        // and says in the log what went wrong.
        if (target_.tool.IsJtag()) {
            access_.WriteRegardless(address, word);
        } else if (!access_.Write(address, word, kWriteFailed)) {
            return false;
        }
        // A protected chip may not answer while it erases itself.
        if (!bank_.Await(3s)) return WasReadProtected() && bank_.ClearEnd();
        return bank_.RequireFinished(kTimedOut) && bank_.AcknowledgeEnd("Error programming options: bit EOP not set.");
    }

    bool WriteOptcr() {
        constexpr uint32_t kLockAndStart = Bit(0) | Bit(1);
        constexpr uint32_t kStart = Bit(1);
        const size_t needed = family_.optionControlWords > 1 ? 8 : 3;
        if (bytes_.size() < needed) return LogFailure(kWriteFailed);

        const uint8_t top = bytes_.size() == 3 ? 0x0F : chip_.quirks.narrowOptionTop ? bytes_[3] & 0x0F : bytes_[3];
        const uint32_t word = MakeWord(bytes_[0], bytes_[1], bytes_[2], top) & ~kLockAndStart;
        const bool started = bank_.RequireIdle() && WriteFurtherOptcrs()
            && access_.Write(flash_.optionControl, word, "Error writing options CR reg.")
            && access_.Write(flash_.optionControl, word | kStart, "Error writing options CR reg START bit.");
        if (!started) return false;
        if (!target_.requests.chipProtection) return AwaitOptions(bank_, target_.tool.IsJtag());

        platform::WaitResponsively(500ms);  // At level 2 the chip cannot say when it has finished.
        target_.CloseTool();
        return true;
    }

    [[nodiscard]] bool WriteFurtherOptcrs() const {
        constexpr char kSecondFailed[] = "Error writing options CR2 reg.";
        if (bytes_.size() == 6) {
            return access_.Write(flash_.optionControl2, MakeWord(0, 0, bytes_[4], bytes_[5] & 0x0F), kSecondFailed);
        }
        if (family_.optionControlWords < 2) return true;
        return (bytes_.size() != 10
                || access_.Write(flash_.optionControl3, MakeWord(bytes_[8], 0, 0, bytes_[9]),
                                 "Error writing options CR3 reg."))
            && access_.Write(flash_.optionControl2, WordAt(bytes_, 4), kSecondFailed);
    }

    bool WriteOptr() {
        constexpr uint32_t kOptionStart = Bit(17);
        return bank_.RequireIdle() && WriteRegisters(flash_.options, OptrRegisters(chip_))
            && access_.Write(flash_.control, kOptionStart, "Error writing Flash CR reg OPT START bit.")
            && AwaitOptions(bank_);
    }

    bool WriteCcr() {
        constexpr uint32_t kOptionStart = Bit(1);
        FlashBank options(access_, chip_, {.status = family_.optionStatus});
        return options.RequireIdle()
            && access_.Write(family_.firstClearFlags, UINT32_MAX, "Error writing Flash CCR1 reg.")
            && access_.Write(family_.secondBank.clearFlags, UINT32_MAX, "Error writing Flash CCR2 reg.")
            && access_.Write(flash_.optionControl2 + 4, UINT32_MAX, "Error writing Flash OptCCR reg.")
            && WriteRegisters(flash_.optionControl2, CcrRegisters(bytes_.size()))
            && access_.Write(flash_.optionControl, kOptionStart, "Error writing Flash OptCR reg OPT START bit.")
            && AwaitOptions(options);
    }

    [[nodiscard]] bool WriteRegisters(uint32_t base, const std::vector<OptionRegister>& registers) const {
        return std::ranges::all_of(registers, [&](const OptionRegister& row) { return WriteRegister(base, row); });
    }

    /// Where the device's description has too few option bytes, the register keeps what it holds.
    [[nodiscard]] bool WriteRegister(uint32_t base, const OptionRegister& row) const {
        const std::string failure = Format("Error writing options %sreg.", row.name);
        const int count = static_cast<int>(bytes_.size());
        uint32_t old = 0;
        if (std::ranges::max(row.bytes) >= count && !access_.Read(base + row.offset, old, failure)) return false;

        std::array<uint8_t, 4> word = BytesOf(old);
        for (size_t i = 0; i < word.size(); ++i) {
            const int source = row.bytes[i];
            if (source < count) word[i] = source >= 0 ? bytes_[source] : source == OptionRegister::kOnes ? 0xFF : 0;
        }
        return access_.Write(base + row.offset, WordAt(word), failure);
    }

    /// Lifting the read protection erases the whole flash first.
    bool AwaitOptions(FlashBank& bank, bool patient = false) const {
        return bank.Await(WasReadProtected() ? 40s : 5s, patient) && bank.RequireFinished(kTimedOut);
    }

    /// The options are written whatever comes of the reset, and if the chip is lost the next step will say so.
    bool TakeUpNewProtection() {
        if (WasReadProtected() && AtFirstOption()) static_cast<void>(target_.ResetDevice());
        return true;
    }

    [[nodiscard]] bool AtFirstOption() const { return address_ == target_.device.firstOptionAddress; }
    [[nodiscard]] bool WasReadProtected() const { return target_.protection.readProtected; }
    static uint8_t Not(uint8_t byte) { return static_cast<uint8_t>(~byte); }

    Target& target_;
    const Chip& chip_;
    const Family& family_;
    const FlashRegisters& flash_;
    RegisterAccess access_;
    FlashBank bank_;
    uint32_t address_;
    ConstByteSpan bytes_;
    OptionRequest request_;

    /// In the option block each byte is followed by its complement.
    static constexpr uint32_t kObrPair = 2;
    uint32_t keptFrom_ = 0;
    std::vector<uint8_t> kept_;  ///< The pairs beyond the request, from `keptFrom_` to the end of the block.
};

}  // namespace

bool ProgramData(Target& target, uint32_t address, ConstByteSpan chunk, const OptionRequest& request) {
    if (!target.RefreshWatchdogs() || !target.Unlock()) return false;
    if (target.device.IsOptionAddress(address)) return OptionWriter(target, address, chunk, request).Run();
    return Succeeded(target.Loader().ProgramFlash(address, chunk, FamilyOf(target.device.chip).loaderErases));
}

}  // namespace kelmora::jtagswd
