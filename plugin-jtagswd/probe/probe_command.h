#pragma once

#include <cstdint>

#include "common/dravik_driver.h"
#include "plugin-jtagswd/probe/words.h"

namespace kelmora::jtagswd {

/// The command class in the high byte, and the sub-command in the low one.
enum class Opcode : uint16_t {
    GetVersion = 0xF180,
    ReadMemory32 = 0xF207,
    WriteMemory32 = 0xF208,
    ReadMemory8 = 0xF20C,
    WriteMemory8 = 0xF20D,
    ExitDebug = 0xF221,
    EnterDebug = 0xF230,
    ReadIdCodes = 0xF231,
    ReadCoreRegister = 0xF233,
    WriteCoreRegister = 0xF234,
    WriteDebugRegister = 0xF235,
    ReadDebugRegister = 0xF236,
    GetLastRwStatus = 0xF23B,
    DriveNrst = 0xF23C,
    GetLastRwStatusLong = 0xF23E,
    SetSwdClock = 0xF243,
    SetJtagClock = 0xF244,
    ExitDfu = 0xF307,
    ExitBivoMode = 0xF401,
    GetCurrentMode = 0xF500,
    GetTargetVoltage = 0xF700,
};

/// Builds a request block: the opcode, the parameters in their order, and the data phase.
class ProbeCommand {
public:
    explicit ProbeCommand(Opcode opcode) {
        Byte(ByteOf(static_cast<uint16_t>(opcode), 1)).Byte(ByteOf(static_cast<uint16_t>(opcode), 0));
    }

    ProbeCommand& Byte(uint8_t value) {
        request_.cdb[length_++] = value;
        return *this;
    }
    ProbeCommand& Halfword(uint32_t value) { return Byte(ByteOf(value, 0)).Byte(ByteOf(value, 1)); }
    ProbeCommand& Word(uint32_t value) { return Halfword(value).Halfword(value >> 16); }

    ProbeCommand& Receiving(ByteSpan answer) {
        request_.data = answer.data();
        request_.dataLength = static_cast<uint32_t>(answer.size());
        return *this;
    }
    ProbeCommand& Sending(ConstByteSpan data) {
        request_.direction = probe_request_t::kToProbe;
        // The block has one pointer for both directions; in this one the driver only reads through it.
        return Receiving({const_cast<uint8_t*>(data.data()), data.size()});
    }

    [[nodiscard]] const probe_request_t& Request() const { return request_; }

private:
    probe_request_t request_;
    size_t length_ = 0;
};

}  // namespace kelmora::jtagswd
