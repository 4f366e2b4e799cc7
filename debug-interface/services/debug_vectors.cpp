#include "debug-interface/services/debug_vectors.h"

#include <utility>

#include "debug-interface/target/link_access.h"

namespace kelmora::mendo {

void cDebugVectors::SetDebugMode(Table table) {
    if (HasMonitor() && std::exchange(table_, table) != table) debuggee_.changes.vectorTable = true;
}

bool cDebugVectors::PatchTrapVector() {
    if (!HasMonitor()) return true;
    const uint32_t address = TrapVectorAddress();
    const auto wanted = MonitorVector();
    std::array<uint8_t, 2> found{};
    if (!debuggee_.RequireMcu("PatchTrapVector") || !memory_.Read(address, found)) return false;
    if (found == wanted) return true;
    if (memory_.MethodAt(address) == WriteMethod::RomCompare) {
        mendoTrace("Trap vector not patched because of not writeable memory");
        return true;
    }

    if (!memory_.Write(address, wanted) || !memory_.Read(address, found)) return false;
    if (found != wanted) {
        return Fail(Error::TrapVectorPatch, "Trap vector not patched: read 0x%04x (expected 0x%04x)", BigEndian(found),
                    BigEndian(wanted));
    }
    mendoTrace("Patched Trap vector");
    return true;
}

void cDebugVectors::InterceptVectors(uint32_t address, std::span<uint8_t> bytes) const {
    if (!HasMonitor()) return;
    uint32_t offset = TrapVectorAddress() - address;
    for (const uint8_t byte : MonitorVector()) {
        if (offset < bytes.size()) bytes[offset] = byte;
        ++offset;
    }
}

uint32_t cDebugVectors::TrapVectorAddress() const {
    constexpr uint32_t kTrapInRamTable = 28;
    const McuDescription& mcu = debuggee_.Mcu();
    return table_ == Table::InRam ? mcu.vectTblInRam + kTrapInRamTable : mcu.resetVectAddr - 2;
}

std::array<uint8_t, 2> cDebugVectors::MonitorVector() const {
    const uint32_t monitor = debuggee_.Mcu().bivoMonitorAddr;
    return {ByteOf(monitor, 1), ByteOf(monitor, 0)};
}

}  // namespace kelmora::mendo
