#pragma once

#include <cstdint>
#include <span>

#include "debug-interface/services/debuggee.h"
#include "debug-interface/services/debugger_callbacks.h"

namespace kelmora::mendo {

/// The chip's memory, split along the MCU's map: each piece is read and written as its area demands.
class MappedMemory {
public:
    MappedMemory(Debuggee& debuggee, DebuggerCallbacks& callbacks) : debuggee_(debuggee), callbacks_(callbacks) {}

    bool Read(uint32_t address, std::span<uint8_t> bytes);
    bool Write(uint32_t address, std::span<const uint8_t> bytes);

    [[nodiscard]] WriteMethod MethodAt(uint32_t address) const;

private:
    [[nodiscard]] size_t PieceSize(const char* doing, uint32_t address, size_t length) const;
    bool WritePiece(uint32_t address, std::span<const uint8_t> bytes);
    bool CompareWithRom(uint32_t address, std::span<const uint8_t> bytes);
    bool ProgramFlash(uint32_t address, std::span<const uint8_t> bytes);
    bool VerifyFlash(uint32_t address, std::span<const uint8_t> bytes);
    bool EmptyAcceleratorCache();

    Debuggee& debuggee_;
    DebuggerCallbacks& callbacks_;
};

}  // namespace kelmora::mendo
