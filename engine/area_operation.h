#pragma once

#include "engine/hardware_context.h"

namespace kelmora::engine {

/// A device operation: one walk over the mapped addresses of an area, with a call to the plug-in before it, for each
/// byte and after it. The five operations differ only in which entries those are.
struct AreaOperation {
    decltype(HBeforeProg)* PluginEntryTable::*before;
    decltype(HProgByte)* PluginEntryTable::*byteStep;
    decltype(HAfterProg)* PluginEntryTable::*after;

    /// Whether the whole area takes one walk for each line of its map.
    bool byRange = false;

    int RunAll(HardwareContext& context, int areaIndex) const;
    int RunArea(HardwareContext& context, int areaIndex, AddressRange request) const;
};

inline constexpr AreaOperation ProgOperation{&PluginEntryTable::HBeforeProg, &PluginEntryTable::HProgByte,
                                             &PluginEntryTable::HAfterProg};
inline constexpr AreaOperation ReadOperation{&PluginEntryTable::HBeforeRead, &PluginEntryTable::HReadByte,
                                             &PluginEntryTable::HAfterRead};
inline constexpr AreaOperation VerifyOperation{&PluginEntryTable::HBeforeVerify, &PluginEntryTable::HVerifyByte,
                                               &PluginEntryTable::HAfterVerify};
inline constexpr AreaOperation BlankOperation{&PluginEntryTable::HBeforeBlank, &PluginEntryTable::HBlankByte,
                                              &PluginEntryTable::HAfterBlank};
inline constexpr AreaOperation EraseOperation{&PluginEntryTable::HBeforeErase, &PluginEntryTable::HEraseArea,
                                              &PluginEntryTable::HAfterErase, true};

}  // namespace kelmora::engine
