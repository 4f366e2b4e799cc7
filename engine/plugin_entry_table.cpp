#include "engine/plugin_entry_table.h"

#include "services/messages.h"

namespace kelmora::engine {

bool PluginEntryTable::Bind(const platform::Library& plugin, const std::string& pluginName) {
    const char* missing = nullptr;
    const auto bind = [&](auto& entry, const char* name) {
        if (!missing && !plugin.Bind(entry, name)) missing = name;
    };
#define KELMORA_BIND_ENTRY(name) bind(name, #name);
    KELMORA_PLUGIN_ENTRIES(KELMORA_BIND_ENTRY)
#undef KELMORA_BIND_ENTRY

    if (missing) {
        *this = {};
        return ReportError("TESSIK : Bad %s : cannot find \"%s\".", pluginName.c_str(), missing);
    }
    if (!plugin.Bind(HSetIccSignal, "HSetIccSignal")) {
        HSetIccSignal = [](int, int) -> int { return ReportError("HSetIccSignal function not supported"); };
    }
    return true;
}

}  // namespace kelmora::engine
