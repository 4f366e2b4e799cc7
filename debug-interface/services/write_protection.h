#pragma once

#include "debug-interface/services/mapped_memory.h"

namespace kelmora::mendo {

/// Unlocks flash and data EEPROM while the core is ours, and gives the application back the locks that it had.
class WriteProtection {
public:
    WriteProtection(Debuggee& debuggee, MappedMemory& memory) : debuggee_(debuggee), memory_(memory) {}

    // Bits of the flash status register.
    static constexpr uint8_t kFlashUnlocked = 0x02;
    static constexpr uint8_t kDataUnlocked = 0x08;

    bool ManageFlashAfterBreak();
    bool ManageFlashBeforeGo();
    /// `locked` names the memories that are locked for the application; a reset locks both.
    bool DisableMemoryWriteProtections(uint8_t locked = kFlashUnlocked | kDataUnlocked);

private:
    bool GetFlashProtectionState(bool update);
    bool ReadStatus(uint8_t& status);
    /// `unlocks` is the bit that the keys set for us, if the memory was locked.
    bool SendKeys(uint32_t address, uint8_t first, uint8_t second, uint8_t unlocks);

    Debuggee& debuggee_;
    MappedMemory& memory_;
    uint8_t locked_ = kFlashUnlocked | kDataUnlocked;  ///< The bits that were clear at the last break.
    uint8_t ours_ = 0;  ///< The bits that our keys have set since the application last had the memories.
};

}  // namespace kelmora::mendo
