#include <algorithm>

#include "common/error_log.h"
#include "plugin-jtagswd/probe/probe_link.h"

namespace kelmora::jtagswd {
namespace {

using enum ProbeResultCode;

constexpr size_t kWordSize = 4;

/// The debug port's address counter wraps at these boundaries, so no transfer may cross one.
constexpr size_t kTransferPage = 1024;

/// Cuts a range into whole words, one piece for each page, and the bytes before and after them.
template <typename Byte, typename Move>
ProbeResultCode Split(uint32_t address, std::span<Byte> bytes, Move move) {
    while (!bytes.empty()) {
        const bool words = address % kWordSize == 0 && bytes.size() >= kWordSize;
        const size_t length = words
            ? std::min(bytes.size() - bytes.size() % kWordSize, kTransferPage - address % kTransferPage)
            : std::min(bytes.size(), kWordSize - address % kWordSize);
        RETURN_ON_FAILURE(move(address, bytes.first(length), words));
        address += static_cast<uint32_t>(length);
        bytes = bytes.subspan(length);
    }
    return Ok;
}

ProbeCommand MemoryCommand(Opcode opcode, uint32_t address, size_t length) {
    return ProbeCommand(opcode).Word(address).Halfword(static_cast<uint32_t>(length));
}

/// The probe cannot move a single byte; the data phase is padded to two.
ByteSpan DataPhase(std::array<uint8_t, kWordSize>& scratch, size_t length) {
    return ByteSpan(scratch).first(std::max<size_t>(length, 2));
}

ProbeResultCode Logged(ProbeResultCode result, const char* operation, size_t length, const char* direction,
                       uint32_t address) {
    if (!Succeeded(result)) {
        ErrorLog().Print("Error (%d) in %s (%zu bytes %s 0x%06x)", static_cast<int>(result), operation, length,
                         direction, address);
    }
    return result;
}

}  // namespace

ProbeResultCode cProbeLink::ReadMemory(uint32_t address, ByteSpan bytes) {
    return Split(address, bytes, [this](uint32_t at, ByteSpan piece, bool words) {
        return words ? ReadMemory_32Bit(at, piece) : ReadMemory_8Bit(at, piece);
    });
}

ProbeResultCode cProbeLink::WriteMemory(uint32_t address, ConstByteSpan bytes) {
    return Split(address, bytes, [this](uint32_t at, ConstByteSpan piece, bool words) {
        return words ? WriteMemory_32Bit(at, piece) : WriteMemory_8Bit(at, piece);
    });
}

ProbeResultCode cProbeLink::ReadWord(uint32_t address, uint32_t& value) {
    std::array<uint8_t, kWordSize> bytes{};
    RETURN_ON_FAILURE(ReadMemory(address, bytes));
    value = WordAt(bytes);
    return Ok;
}

// The data phase has no room for a status, so a second command fetches it.
ProbeResultCode cProbeLink::Transfer(const ProbeCommand& command) {
    RETURN_ON_FAILURE(SendCommand(command));
    if (!HasCurrentDebugCommands()) return Execute(ProbeCommand(Opcode::GetLastRwStatus));
    std::array<uint8_t, 12> answer{};
    return Query(ProbeCommand(Opcode::GetLastRwStatusLong), answer);
}

ProbeResultCode cProbeLink::ReadMemory_32Bit(uint32_t address, ByteSpan bytes) {
    const auto result = Transfer(MemoryCommand(Opcode::ReadMemory32, address, bytes.size()).Receiving(bytes));
    return Logged(result, "ReadMemory_32Bit", bytes.size(), "from", address);
}

ProbeResultCode cProbeLink::WriteMemory_32Bit(uint32_t address, ConstByteSpan bytes) {
    const auto result = Transfer(MemoryCommand(Opcode::WriteMemory32, address, bytes.size()).Sending(bytes));
    return Logged(result, "WriteMemory_32Bit", bytes.size(), "to", address);
}

ProbeResultCode cProbeLink::ReadMemory_8Bit(uint32_t address, ByteSpan bytes) {
    std::array<uint8_t, kWordSize> scratch{};
    const auto result =
        Transfer(MemoryCommand(Opcode::ReadMemory8, address, bytes.size()).Receiving(DataPhase(scratch, bytes.size())));
    std::copy_n(scratch.begin(), bytes.size(), bytes.begin());
    return Logged(result, "ReadMemory_8Bit", bytes.size(), "from", address);
}

ProbeResultCode cProbeLink::WriteMemory_8Bit(uint32_t address, ConstByteSpan bytes) {
    std::array<uint8_t, kWordSize> scratch{};
    std::ranges::copy(bytes, scratch.begin());
    const auto result =
        Transfer(MemoryCommand(Opcode::WriteMemory8, address, bytes.size()).Sending(DataPhase(scratch, bytes.size())));
    return Logged(result, "WriteMemory_8Bit", bytes.size(), "from", address);
}

}  // namespace kelmora::jtagswd
