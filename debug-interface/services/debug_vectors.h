#pragma once

#include "debug-interface/services/mapped_memory.h"

namespace kelmora::mendo {

/// Keeps the TRAP vector pointing at the on-chip monitor, on the MCUs that have one.
class cDebugVectors {
public:
    enum class Table { InFlash, InRam };

    cDebugVectors(Debuggee& debuggee, MappedMemory& memory) : debuggee_(debuggee), memory_(memory) {}

    void SetDebugMode(Table table);
    bool PatchTrapVector();

    /// Puts the monitor's address into those of `bytes` that stand for the vector.
    void InterceptVectors(uint32_t address, std::span<uint8_t> bytes) const;

private:
    [[nodiscard]] uint32_t TrapVectorAddress() const;
    [[nodiscard]] std::array<uint8_t, 2> MonitorVector() const;
    [[nodiscard]] bool HasMonitor() const { return debuggee_.Mcu().bivoMonitorAddr != 0; }

    Debuggee& debuggee_;
    MappedMemory& memory_;
    Table table_ = Table::InFlash;
};

}  // namespace kelmora::mendo
