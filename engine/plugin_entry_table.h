#pragma once

#include "engine/include/plugin_interface.h"
#include "platform/library.h"

// The entries that every plug-in must have, in the order in which they are looked up.
#define KELMORA_PLUGIN_ENTRIES(X) \
    X(HSetHard)                   \
    X(HSetDevice)                 \
    X(HSetPort)                   \
    X(HApplyPower)                \
    X(HRemovePower)               \
    X(HInitDevice)                \
    X(HBeforeProg)                \
    X(HProgByte)                  \
    X(HAfterProg)                 \
    X(HBeforeVerify)              \
    X(HVerifyByte)                \
    X(HAfterVerify)               \
    X(HBeforeBlank)               \
    X(HBlankByte)                 \
    X(HAfterBlank)                \
    X(HBeforeRead)                \
    X(HReadByte)                  \
    X(HAfterRead)                 \
    X(HBeforeErase)               \
    X(HEraseAll)                  \
    X(HEraseArea)                 \
    X(HAfterErase)                \
    X(HGetMemType)                \
    X(HRamExec)                   \
    X(HSetCpuFreq)                \
    X(HSetProtect)                \
    X(HSetRomDeviceMode)          \
    X(HSetPreferences)            \
    X(HCloseComm)                 \
    X(HSetProgMode)               \
    X(HSetToolID)

namespace kelmora::engine {

/// An entry that does nothing and gives `result`, whatever its arguments.
template <int result, typename... Arguments>
int Always(Arguments... /*unused*/) {
    return result;
}

/// The engine's one road to a plug-in. An entry that is not bound fails, so any may be called at any time.
struct PluginEntryTable {
#define KELMORA_DECLARE_ENTRY(name) decltype(::name)* name = Always<0>;  // NOLINT(bugprone-macro-parentheses)
    KELMORA_PLUGIN_ENTRIES(KELMORA_DECLARE_ENTRY)
    KELMORA_DECLARE_ENTRY(HSetIccSignal)
#undef KELMORA_DECLARE_ENTRY

    /// Binds every entry, or none and reports the first that is missing.
    bool Bind(const platform::Library& plugin, const std::string& pluginName);
};

}  // namespace kelmora::engine
