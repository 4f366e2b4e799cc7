#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "debug-interface/services/cell_settings.h"
#include "debug-interface/services/debugger_callbacks.h"

namespace kelmora::mendo {

/// Cell registers ("CR", "BK1", "BK2") that the user sets by hand. The debugger counts the free comparators itself, so
/// it is told of each one that is taken or freed this way.
class DirectBreakpoints {
public:
    DirectBreakpoints(Debuggee& debuggee, CellSettings& settings, DebuggerCallbacks& callbacks)
        : debuggee_(debuggee), settings_(settings), callbacks_(callbacks) {}

    void ForgetSettings() { direct_ = {}; }
    void ForgetComparators() { held_ = suspended_ = 0; }

    std::optional<uint32_t> Read(size_t cell, const std::string& name) const;
    bool Write(size_t cell, const std::string& name, uint32_t value);

    bool Enable();
    bool Disable();

private:
    bool RequireRegister(const char* operation, size_t cell, const std::string& name) const;
    bool WriteCondition(size_t cell, uint32_t value);
    bool WriteComparator(size_t cell, Comparator comparator, uint32_t address);
    void Account(int before, int after);

    Debuggee& debuggee_;
    CellSettings& settings_;
    DebuggerCallbacks& callbacks_;
    CellSettingTable direct_;
    int held_ = 0;
    int suspended_ = 0;
};

}  // namespace kelmora::mendo
