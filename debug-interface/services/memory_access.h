#pragma once

#include <string>
#include <vector>

#include "debug-interface/services/debug_vectors.h"

namespace kelmora::mendo {

/// The debugger's own reads and writes, which never disturb the TRAP vector.
class cMemoryAccess {
public:
    cMemoryAccess(Debuggee& debuggee, MappedMemory& memory, cDebugVectors& vectors)
        : debuggee_(debuggee), memory_(memory), vectors_(vectors) {}

    bool Read(uint32_t address, std::span<di_value_t> values);
    bool Write(uint32_t address, std::span<const di_value_t> values);
    bool Download(uint32_t address, std::span<const uint8_t> bytes);

    /// `pattern` is pairs of hexadecimal digits.
    bool Fill(uint32_t address, uint16_t count, const std::string& pattern);

private:
    bool WriteBlock(uint32_t address, std::vector<uint8_t> bytes);
    bool AskChipAfterFailedReset();

    Debuggee& debuggee_;
    MappedMemory& memory_;
    cDebugVectors& vectors_;
};

}  // namespace kelmora::mendo
