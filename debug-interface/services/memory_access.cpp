#include "debug-interface/services/memory_access.h"

#include <algorithm>
#include <charconv>

namespace kelmora::mendo {
namespace {

constexpr uint32_t kLastAddress = 0xFFFFFF;
constexpr size_t kLongestPattern = 256;
constexpr size_t kFillChunk = 255;

void StoreByte(di_value_t& value, uint8_t byte) {
    value.bytes[7] = byte;
    value.reserved = 0;
}

bool ParsePattern(const std::string& text, std::vector<uint8_t>& pattern) {
    pattern.resize(text.size() / 2);
    if (pattern.size() > kLongestPattern) {
        return Fail(Error::PatternTooLarge, "mendoFillMemory : pattern too long (%zu bytes)", pattern.size());
    }
    bool readable = !pattern.empty();
    for (size_t i = 0; readable && i < pattern.size(); ++i) {
        const char* pair = &text[2 * i];
        readable = std::from_chars(pair, pair + 2, pattern[i], 16).ptr == pair + 2;
    }
    return readable
        || Fail(Error::BadParameters, "mendoFillMemory cannot interpret hexdecimal value : '%s'", text.c_str());
}

}  // namespace

bool cMemoryAccess::Read(uint32_t address, std::span<di_value_t> values) {
    if (!debuggee_.RequireMcu("mendoMemoryRead")) return false;
    if (debuggee_.IgnoresInHotPlug("DiMemoryRead")) {
        for (di_value_t& value : values) StoreByte(value, 0);
        return true;
    }
    mendoTrace("mendoMemoryRead : %zu bytes at address 0x%06x", values.size(), address);
    if (address > kLastAddress) {
        return Fail(Error::InvalidMemoryRead, "Try to read at address 0x%06x: out of memory space (0x%06x)", address,
                    kLastAddress);
    }

    std::vector<uint8_t> bytes(std::min<size_t>(values.size(), kLastAddress - address + 1));
    if (bytes.size() < values.size()) {
        mendoTrace("Truncating read at address 0x%06x: reading %zu bytes, instead of %zu", address, bytes.size(),
                   values.size());
    }
    if (!memory_.Read(address, bytes)) return false;
    vectors_.InterceptVectors(address, bytes);
    for (size_t i = 0; i < bytes.size(); ++i) StoreByte(values[i], bytes[i]);
    return true;
}

bool cMemoryAccess::Write(uint32_t address, std::span<const di_value_t> values) {
    std::vector<uint8_t> bytes(values.size());
    std::ranges::transform(values, bytes.begin(), [](const di_value_t& value) { return value.bytes[7]; });
    mendoTrace("mendoMemoryWrite : %zu bytes at address 0x%06x", bytes.size(), address);
    if (bytes.size() == 1) mendoTrace("value: 0x%02x", bytes[0]);
    return WriteBlock(address, std::move(bytes));
}

bool cMemoryAccess::Download(uint32_t address, std::span<const uint8_t> bytes) {
    mendoTrace("Write %zu bytes to 0x%x", bytes.size(), address);
    return WriteBlock(address, {bytes.begin(), bytes.end()});
}

bool cMemoryAccess::Fill(uint32_t address, uint16_t count, const std::string& pattern) {
    mendoTrace("Writing pattern %s from 0x%08x (%d bytes)", pattern.c_str(), address, count);
    std::vector<uint8_t> unit;
    if (!ParsePattern(pattern, unit)) return false;

    const size_t wholeUnits = unit.size() * std::max<size_t>(kFillChunk / unit.size(), 1);
    for (size_t done = 0; done < count;) {
        const size_t left = count - done;
        std::vector<uint8_t> chunk(left < kFillChunk ? left : std::min(wholeUnits, left));
        for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = unit[i % unit.size()];
        if (!WriteBlock(address + static_cast<uint32_t>(done), chunk)) return false;
        done += chunk.size();
    }
    debuggee_.changes.memoryWrite = true;
    return true;
}

bool cMemoryAccess::WriteBlock(uint32_t address, std::vector<uint8_t> bytes) {
    vectors_.InterceptVectors(address, bytes);
    return AskChipAfterFailedReset() && memory_.Write(address, bytes);
}

/// A reset cut short may have reset the chip, which locks its memories and marks the reset in the debug module, where
/// a flash monitor's run would wipe the mark. So before writing, the chip tells what it is: a new stall is taken as a
/// break, which saves the context and unlocks the memories, and the next poll reports the reset.
bool cMemoryAccess::AskChipAfterFailedReset() {
    if (!debuggee_.HasOpenLink() || !debuggee_.target->IsStatusInDoubt()) return true;
    mendoTrace("Asking the chip its status after a reset cut short");
    return debuggee_.target->UpdateCoreStatus();
}

}  // namespace kelmora::mendo
