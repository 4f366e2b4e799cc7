#include "debug-interface/services/mapped_memory.h"

#include <algorithm>
#include <vector>

#include "debug-interface/target/link_access.h"

namespace kelmora::mendo {
namespace {

/// The size, when the two are equal.
uint32_t FirstDifference(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    return static_cast<uint32_t>(std::ranges::mismatch(a, b).in1 - a.begin());
}

}  // namespace

bool MappedMemory::Read(uint32_t address, std::span<uint8_t> bytes) {
    if (!debuggee_.RequireTarget("mendoReadAllMemory")) return false;
    if (debuggee_.CoreIs(RunState::Halted)) {
        return Fail(Error::CoreForbidsAccess, "Skip read %zu bytes from 0x%06x because chip is halted", bytes.size(),
                    address);
    }
    while (!bytes.empty()) {
        const size_t size = PieceSize("Reading", address, bytes.size());
        if (MethodAt(address) == WriteMethod::FlashProgram && debuggee_.CoreIs(RunState::Running)) {
            return Fail(Error::FlashWhileRunning, "Skip read %zu bytes to 0x%06x because chip is running", size,
                        address);
        }
        if (!debuggee_.target->ReadMemory(address, bytes.first(size))) return false;
        address += static_cast<uint32_t>(size);
        bytes = bytes.subspan(size);
    }
    return true;
}

bool MappedMemory::Write(uint32_t address, std::span<const uint8_t> bytes) {
    if (!debuggee_.RequireMcu("mendoWriteAllMemory") || !debuggee_.RequireTarget("mendoWriteAllMemory")) return false;
    if (debuggee_.CoreIs(RunState::Halted)) {
        return Fail(Error::CoreForbidsAccess, "Skip write %zu bytes to 0x%06x because chip is halted", bytes.size(),
                    address);
    }
    debuggee_.target->RefreshCode(address, bytes.size());
    while (!bytes.empty()) {
        const size_t size = PieceSize("Writing", address, bytes.size());
        if (!WritePiece(address, bytes.first(size))) return false;
        address += static_cast<uint32_t>(size);
        bytes = bytes.subspan(size);
    }
    return true;
}

WriteMethod MappedMemory::MethodAt(uint32_t address) const {
    return debuggee_.Mcu().map.GetWriteMethod(address).method;
}

size_t MappedMemory::PieceSize(const char* doing, uint32_t address, size_t length) const {
    const uint32_t toLast = debuggee_.Mcu().map.GetWriteMethod(address).last - address;
    if (toLast >= length - 1) return length;
    mendoTrace("%s %zu bytes to 0x%08x covers several mapping items", doing, length, address);
    return size_t{toLast} + 1;
}

bool MappedMemory::WritePiece(uint32_t address, std::span<const uint8_t> bytes) {
    switch (MethodAt(address)) {
        case WriteMethod::Direct: return debuggee_.target->WriteMemory(address, bytes);
        case WriteMethod::RomCompare: return CompareWithRom(address, bytes);
        case WriteMethod::FlashProgram: return ProgramFlash(address, bytes);
        default: return Fail(Error::NonExistentMemory, "No memory mapped at address 0x%04x", address);
    }
}

bool MappedMemory::CompareWithRom(uint32_t address, std::span<const uint8_t> bytes) {
    std::vector<uint8_t> rom(bytes.size());
    if (!debuggee_.target->ReadMemory(address, rom)) return false;
    const uint32_t at = FirstDifference(rom, bytes);
    if (at == rom.size()) return true;
    mendoTrace("The ROM data at 0x%06x (%zu bytes) differs from data to be written", address, rom.size());
    return Fail(Error::RomWrite, "First diff at 0x%06x; read: 0x%02x, expected: 0x%02x", address + at, rom[at],
                bytes[at]);
}

bool MappedMemory::ProgramFlash(uint32_t address, std::span<const uint8_t> bytes) {
    if (debuggee_.CoreIs(RunState::Running)) {
        return Fail(Error::FlashWhileRunning, "Skip write %zu bytes to 0x%06x because chip is running", bytes.size(),
                    address);
    }
    if (!EmptyAcceleratorCache()) return false;
    callbacks_.StartFeedback(1024, "Programming the flash memory");
    const bool programmed = debuggee_.target->ProgramFlash(address, bytes) && VerifyFlash(address, bytes);
    callbacks_.StopFeedback();
    return programmed;
}

bool MappedMemory::VerifyFlash(uint32_t address, std::span<const uint8_t> bytes) {
    callbacks_.SetFeedback(1, "Verifying the flash memory");
    std::vector<uint8_t> flash(bytes.size());
    if (!debuggee_.target->ReadMemory(address, flash)) return false;
    const uint32_t at = FirstDifference(flash, bytes);
    if (at == flash.size()) return true;
    mendoTrace("Flash write verification failed in the range [0x%04x-0x%04zx]", address, address + flash.size() - 1);
    return Fail(Error::FlashVerification, "First diff at address 0x%04x (read: 0x%02x, expected: 0x%02x", address + at,
                flash[at], bytes[at]);
}

bool MappedMemory::EmptyAcceleratorCache() {
    constexpr uint8_t kCacheOn = 0x80;
    const std::optional<uint32_t> address = debuggee_.chip.GetWorkaround0();
    if (!address) return true;

    cBivoLink& link = debuggee_.target->Link();
    uint8_t control = 0;
    if (!ReadByte(link, *address, control)) return Traced("Error reading MAM register");
    if (!(control & kCacheOn)) return true;
    return (WriteByte(link, *address, MergeBits(control, 0, kCacheOn)) || Traced("Error disabling MAM cache"))
        && (WriteByte(link, *address, control) || Traced("Error restoring MAM cache"));
}

}  // namespace kelmora::mendo
