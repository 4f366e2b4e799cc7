#include "plugin-jtagswd/flash/flash_unlock.h"

#include "common/chip_keys.h"
#include "plugin-jtagswd/device/family_table.h"

namespace kelmora::jtagswd {
namespace {

using KeyPair = std::array<uint32_t, 2>;
constexpr KeyPair kFlashKeys{KELMORA_FLASH_KEY1, KELMORA_FLASH_KEY2};
constexpr KeyPair kOptionKeys{KELMORA_OPTION_KEY1, KELMORA_OPTION_KEY2};
constexpr KeyPair kPecrKeys{KELMORA_PECR_KEY1, KELMORA_PECR_KEY2};
constexpr KeyPair kPecrProgramKeys{KELMORA_PECR_PROGRAM_KEY1, KELMORA_PECR_PROGRAM_KEY2};
constexpr KeyPair kPecrOptionKeys{KELMORA_PECR_OPTION_KEY1, KELMORA_PECR_OPTION_KEY2};

constexpr char kCheckFailed[] = "Failed checking keys";

class Unlocker {
public:
    Unlocker(RegisterAccess target, const DeviceSettings& device)
        : target_(target), device_(device), family_(FamilyOf(device.chip)), registers_(device.registers) {}

    bool Run() {
        return (!family_.clockedFlash || StartClock())
            && target_.WriteIfPresent(registers_.access, family_.accessControl, "Error writing Flash ACR reg.")
            && ReadControl() && UnlockFirstBank() && (registers_.secondBankKey == 0 || UnlockSecondBank());
    }

private:
    [[nodiscard]] bool StartClock() const {
        constexpr uint32_t kClockEnable = 0x4000402C;
        constexpr uint32_t kClockStatus = 0x40004030;
        constexpr uint32_t kRunning = Bit(0);
        constexpr int kMostReads = 100;
        constexpr char kNotStarted[] = "Failed activating FPEC clock";

        uint32_t status = 0;
        if (!target_.Read(kClockStatus, status, "Failed reading FPEC clock register")) return false;
        if (status & kRunning) return true;
        if (!target_.Write(kClockEnable, kRunning, "Failed writing FPEC clock register")) return false;
        for (int reads = 0; reads < kMostReads; ++reads) {
            if (!target_.Read(kClockStatus, status, kNotStarted)) return false;
            if (status & kRunning) return true;
        }
        return LogFailure(kNotStarted);
    }

    bool UnlockFirstBank() {
        if (registers_.programEraseKey != 0) return UnlockWithPecr();
        return registers_.optionControl != 0 ? UnlockWithOptionControl() : UnlockWithFlashKeys();
    }

    bool UnlockWithPecr() {
        constexpr uint32_t kPecrLock = Bit(0);
        constexpr uint32_t kProgramLock = Bit(1);
        constexpr uint32_t kOptionLock = Bit(2);

        const bool keysWritten = !(control_ & kPecrLock)
            || (WritePair(registers_.programEraseKey, kPecrKeys, "Prog Data") && ReadControl()
                && RequireOpen(control_ & kPecrLock, "PROGRAM ERASE") && WriteKeys(kPecrProgramKeys, kPecrOptionKeys));
        return keysWritten && RequireOpen(control_ & kProgramLock, "PROGRAM")
            && RequireOpen(control_ & kOptionLock, "OPTION");
    }

    bool UnlockWithOptionControl() {
        bool optionsLocked = true;
        if (!ReadOptionLock(optionsLocked)) return false;
        if (!(control_ & LockBit()) && !optionsLocked) return true;
        return WriteKeys(kFlashKeys, kOptionKeys) && RequireOpen(control_ & LockBit(), "PROGRAM")
            && ReadOptionLock(optionsLocked) && RequireOpen(optionsLocked, "OPTION");
    }

    bool UnlockWithFlashKeys() {
        constexpr uint32_t kLock = Bit(7);
        constexpr uint32_t kOptionWriteEnable = Bit(9);
        return WriteKeys(kFlashKeys, kFlashKeys) && RequireOpen(control_ & kLock, "PROGRAM")
            && RequireOpen(!(control_ & kOptionWriteEnable), "OPTION");
    }

    [[nodiscard]] bool UnlockSecondBank() const {
        const uint32_t address = family_.secondBank.control;
        uint32_t control = 0;
        if (!target_.Read(address, control, kCheckFailed)) return false;
        return !(control & LockBit())
            || (WritePair(registers_.secondBankKey, kFlashKeys, "Prog2") && target_.Read(address, control, kCheckFailed)
                && RequireOpen(control & LockBit(), "PROGRAM2"));
    }

    bool ReadOptionLock(bool& locked) const {
        if (device_.optionLockInControl) {
            locked = control_ & Bit(30);
            return true;
        }
        uint32_t optionControl = 0;
        if (!target_.Read(registers_.optionControl, optionControl, kCheckFailed)) return false;
        locked = optionControl & Bit(0);
        return true;
    }

    bool WriteKeys(const KeyPair& program, const KeyPair& option) {
        return WritePair(registers_.key, program, "Prog") && WritePair(registers_.optionKey, option, "Opt")
            && ReadControl();
    }

    bool WritePair(uint32_t address, const KeyPair& keys, const char* name) const {
        return target_.WriteIfPresent(address, keys[0], Format("Failed writing %s Key 1", name))
            && target_.WriteIfPresent(address, keys[1], Format("Failed writing %s Key 2", name));
    }

    static bool RequireOpen(bool locked, const char* name) {
        return !locked || LogFailure(Format("%s keys unlock not done", name));
    }

    bool ReadControl() { return target_.Read(registers_.control, control_, kCheckFailed); }
    [[nodiscard]] uint32_t LockBit() const { return family_.controlLock; }

    RegisterAccess target_;
    const DeviceSettings& device_;
    const Family& family_;
    const FlashRegisters& registers_;
    uint32_t control_ = 0;  ///< The control register as it was last read.
};

}  // namespace

bool UnlockFlash(RegisterAccess target, const DeviceSettings& device) {
    return Unlocker(target, device).Run();
}

}  // namespace kelmora::jtagswd
