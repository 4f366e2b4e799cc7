#pragma once

#include "debug-interface/services/mapped_memory.h"

namespace kelmora::mendo {

/// Unlocks flash and data EEPROM while the core is ours, and gives the application back the locks that it had.
class WriteProtection {
public:
    WriteProtection(Debuggee& debuggee, MappedMemory& memory) : debuggee_(debuggee), memory_(memory) {}

    bool ManageFlashAfterBreak();
    bool ManageFlashBeforeGo();
    bool DisableMemoryWriteProtections();

private:
    // Bits of the flash status register.
    static constexpr uint8_t kFlashUnlocked = 0x02;
    static constexpr uint8_t kDataUnlocked = 0x08;

    bool GetFlashProtectionState(bool update);
    bool ReadStatus(uint8_t& status);
    bool SendKeys(uint32_t address, uint8_t first, uint8_t second);

    Debuggee& debuggee_;
    MappedMemory& memory_;
    uint8_t locked_ = kFlashUnlocked | kDataUnlocked;  ///< The bits that were clear at the last break.
};

}  // namespace kelmora::mendo
