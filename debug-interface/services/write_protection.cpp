#include "debug-interface/services/write_protection.h"

#include "common/chip_keys.h"
#include "debug-interface/target/link_access.h"

namespace kelmora::mendo {

bool WriteProtection::ManageFlashAfterBreak() {
    const cTraceScope scope("ManageFlashAfterBreak");
    return GetFlashProtectionState(true) && (locked_ == 0 || DisableMemoryWriteProtections(locked_));
}

/// Whatever the memories are now, they are the application's while it runs.
bool WriteProtection::ManageFlashBeforeGo() {
    const cTraceScope scope("ManageFlashBeforeGo");
    const uint32_t address = debuggee_.Mcu().iapsrAddress;
    uint8_t status = 0;
    if (locked_ != 0 && address != 0
        && !(ReadStatus(status) && WriteByte(debuggee_.target->Link(), address, MergeBits(status, 0, locked_)))) {
        return false;
    }
    ours_ = 0;
    return true;
}

bool WriteProtection::DisableMemoryWriteProtections(uint8_t locked) {
    const cTraceScope scope("DisableMemoryWriteProtections");
    const McuDescription& mcu = debuggee_.Mcu();
    return debuggee_.RequireMcu("DisableMemoryWriteProtections")
        && (SendKeys(mcu.rassDataAddress, KELMORA_BIVO_UNLOCK_KEY2, KELMORA_BIVO_UNLOCK_KEY1, kDataUnlocked & locked)
            || Traced("Error while executing RASS key sequence for data EEPROM"))
        && (SendKeys(mcu.rassAddress, KELMORA_BIVO_UNLOCK_KEY1, KELMORA_BIVO_UNLOCK_KEY2, kFlashUnlocked & locked)
            || Traced("Error while executing RASS key sequence"))
        && GetFlashProtectionState(false);
}

/// A memory that our keys have unlocked is locked for the application: the chip cannot tell the two apart once a
/// reset cut short has left it unknown whether the chip was reset between our keys and this look.
bool WriteProtection::GetFlashProtectionState(bool update) {
    const cTraceScope scope("GetFlashProtectionState");
    const McuDescription& mcu = debuggee_.Mcu();
    if (mcu.iapsrAddress == 0 || mcu.rassAddress == 0) return true;
    uint8_t status = 0;
    if (!ReadStatus(status)) return false;

    const auto note = [&](const char* memory, uint8_t bit) {
        mendoTrace("Plenk %s is %s", memory, status & bit ? "unlocked" : "locked");
        if (update) locked_ = MergeBits(locked_, static_cast<uint8_t>(~status | ours_), bit);
    };
    note("flash", kFlashUnlocked);
    if (mcu.rassDataAddress != 0) note("data EEPROM", kDataUnlocked);
    return true;
}

bool WriteProtection::ReadStatus(uint8_t& status) {
    const uint32_t address = debuggee_.Mcu().iapsrAddress;
    return ReadByte(debuggee_.target->Link(), address, status)
        || Traced("Error reading flash status reg at 0x%06x", address);
}

bool WriteProtection::SendKeys(uint32_t address, uint8_t first, uint8_t second, uint8_t unlocks) {
    if (address == 0) return true;
    if (!memory_.Write(address, {&first, 1}) || !memory_.Write(address, {&second, 1})) return false;
    ours_ |= unlocks;
    return true;
}

}  // namespace kelmora::mendo
