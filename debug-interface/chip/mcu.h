#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "debug-interface/chip/mcu_facts.h"
#include "platform/paths.h"

// What the database knows about an MCU.
namespace kelmora::mendo {

enum class WriteMethod { None, Direct, RomCompare, FlashProgram };

struct memory_area_t {
    uint32_t first = 0;
    uint32_t last = 0;
    std::string name;
    bool writeable = false;
    WriteMethod method = WriteMethod::Direct;
};

struct memory_mapping_t {
    struct Stretch {
        WriteMethod method;
        uint32_t last;
    };

    std::vector<memory_area_t> areas;  ///< By first address.

    /// Of the last area that holds `address`; outside every area, no method and the address itself.
    [[nodiscard]] Stretch GetWriteMethod(uint32_t address) const;
    [[nodiscard]] bool HasWriteableArea() const;
};

struct flash_prog_t {
    uint32_t blockSize = 0;   ///< In bytes.
    platform::Path bootCode;  ///< The programming monitor, or empty.
    uint32_t bootCodeDest = 0;
    uint32_t bootCodeEntry = 0;
    uint32_t bootCodeLastAddr = 0;
    uint32_t progBufAddr = 0;
    uint32_t progBufSize = 0;  ///< In blocks.
};

struct mcu_option_value_t {
    std::string name;
    std::string action;
    uint32_t dbgCompat = 0;
};

enum class OptionType { DebugModule, Protection, OptionByte, EngiByte };

struct OptionDescription {
    std::string name;
    bool hidden = false;
    OptionType type = OptionType::DebugModule;
    std::vector<mcu_option_value_t> values;
};

struct McuDescription {
    uint32_t dbId = 0;
    uint8_t coreFamily = 3;
    uint32_t dieId = 0;
    uint32_t dieIdAddress = 0;
    uint32_t stackTop = 0;
    uint32_t stackBottom = 0;
    uint32_t debugModuleGeneration = 0;
    uint8_t cellCount = 0;
    std::vector<uint32_t> cellBases = std::vector<uint32_t>(5);  ///< All five; cell 0 has registers on every MCU.
    uint32_t vectTblInRam = 0;
    uint32_t resetVectAddr = 0;
    uint32_t mif = 0;
    uint32_t fcsrAddress = 0;
    uint32_t iapsrAddress = 0;
    uint32_t rassAddress = 0;
    uint32_t rassDataAddress = 0;
    uint32_t tmuCtrlAddr = 0;
    uint32_t tmuKeysAddr = 0;
    uint32_t ickcAddr = 0;
    uint32_t optBytesAddress = 0;
    uint32_t optBytesNb = 0;
    uint32_t engiBytesAddress = 0;
    uint32_t engiBytesNb = 0;
    uint32_t mappedRegAddr = 0;
    uint16_t bivoMonitorAddr = 0;
    uint32_t bivoRegAddr = 0;
    uint32_t workaround = 0;
    uint32_t workParam = 0;
    uint32_t optionSetId = 0;
    std::string discrepancy;
    memory_mapping_t map;
    flash_prog_t flash;
    std::vector<OptionDescription> options;  ///< By type, descending, then by name.

    [[nodiscard]] const CoreFamily& Core() const { return CoreFamilyOf(coreFamily); }
    [[nodiscard]] const FlashControl& Controller() const { return FlashControlAt(fcsrAddress); }
    [[nodiscard]] const DieQuirks& Quirks() const { return QuirksOf(dbId); }
};

}  // namespace kelmora::mendo
