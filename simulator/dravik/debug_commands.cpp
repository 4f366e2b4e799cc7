#include "simulator/dravik/debug_commands.h"

#include <array>

namespace kelmora::sim {
namespace {

enum Code : uint8_t {
    kReadWords = 0x07,
    kWriteWords = 0x08,
    kReadBytes = 0x0C,
    kWriteBytes = 0x0D,
    kLeave = 0x21,
    kEnter = 0x30,
    kReadIdCodes = 0x31,
    kReadRegister = 0x33,
    kWriteRegister = 0x34,
    kWriteWord = 0x35,
    kReadWord = 0x36,
    kTransferStatus = 0x3B,
    kDriveReset = 0x3C,
    kLongTransferStatus = 0x3E,
    kSwdClock = 0x43,
    kJtagClock = 0x44,
};

constexpr uint8_t kSwd = 0xA3;
constexpr uint8_t kJtag = 0xA4;
constexpr uint32_t kMostBytes = 64;
constexpr uint32_t kAddressWindow = 1024;
constexpr uint8_t kIn = probe_request_t::kFromProbe;
constexpr uint8_t kOut = probe_request_t::kToProbe;

}  // namespace

DebugCommands::DebugCommands(const Bench& bench, const ProbeFirmware& firmware)
    : firmware_(firmware),
      resetWired_(bench.Text("Nrst", "wired") == "wired"),
      jtagWired_(bench.Number("Jtag") != 0U),
      target_(PowerUpDebugTarget(bench)) {
    if (target_ && bench.Text("Nrst", "") == "held") target_->HoldReset(true);
}

bool DebugCommands::Serve(const Command& command) {
    if (target_) target_->PassTime();
    switch (command.Byte(1)) {
        case kEnter: return Enter(command);
        case kLeave:
            entered_ = false;
            idCode_.reset();
            return command.HasNoData();
        case kSwdClock: return firmware_.IsV2From(22) && command.Answer(2, {kOk});
        case kJtagClock: return firmware_.IsV2From(24) && command.Answer(2, {kOk});
        case kDriveReset: return firmware_.IsV2From(13) && DriveReset(command);
        case kReadIdCodes: return command.Answer(12, {Linked() ? kOk : kNoIdCode, idCode_.value_or(0)});
        case kReadWords: return Transfer(command, kIn, 4);
        case kWriteWords: return Transfer(command, kOut, 4);
        case kReadBytes: return Transfer(command, kIn, 1);
        case kWriteBytes: return Transfer(command, kOut, 1);
        case kTransferStatus: return command.Answer(2, {transferStatus_});
        case kLongTransferStatus: return firmware_.IsV2From(15) && command.Answer(12, {transferStatus_, faultAddress_});
        case kReadWord: return ReadWord(command);
        case kWriteWord: return WriteWord(command);
        case kReadRegister: return ReadRegister(command);
        case kWriteRegister: return WriteRegister(command);
        default: return false;
    }
}

bool DebugCommands::Enter(const Command& command) {
    const uint8_t protocol = command.Byte(2);
    if (protocol != kSwd && protocol != kJtag) return command.Answer(2, {kBadParameter});

    entered_ = true;
    idCode_.reset();
    if (target_ && protocol == kJtag && !jtagWired_) return command.Answer(2, {kUnknownChain});
    if (target_) idCode_ = target_->Connect();
    const Status silent = protocol == kJtag ? kNoJtagDevice : kNoIdCode;
    return command.Answer(2, {idCode_ ? kOk : silent});
}

bool DebugCommands::DriveReset(const Command& command) {
    enum { kLow, kHigh, kPulse };
    const uint8_t state = command.Byte(2);
    if (state > kPulse) return command.Answer(2, {kBadParameter});
    if (target_ && resetWired_) {
        if (state != kHigh) target_->HoldReset(true);
        if (state != kLow) target_->HoldReset(false);
    }
    return command.Answer(2, {kOk});
}

bool DebugCommands::Transfer(const Command& command, uint8_t direction, uint32_t width) {
    const uint32_t length = command.Number(6, 2);
    // The probe cannot move a single byte; it pads to two.
    if (length == 0 || !command.HasPhase(direction, std::max(length, 2U))) return false;
    if (width == 1 && length > kMostBytes) return false;

    if (direction == kIn) std::fill_n(command.Data(), std::max(length, 2U), 0);
    transferStatus_ = Move(command.Number(2, 4), {command.Data(), length}, direction, width);
    return true;
}

DebugCommands::Status DebugCommands::Move(uint32_t address, std::span<uint8_t> bytes, uint8_t direction,
                                          uint32_t width) {
    faultAddress_ = 0;
    if (address % width != 0 || bytes.size() % width != 0) return kBadParameter;
    for (uint32_t done = 0; done < bytes.size(); done += width) {
        if (!Linked()) return kPortSilent;

        // The access port counts only the low ten address bits, so a transfer wraps around within its kilobyte.
        const uint32_t at = address / kAddressWindow * kAddressWindow + (address + done) % kAddressWindow;
        bool ok = false;
        if (direction == kOut) {
            ok = target_->Write(at, width, LoadLittle(&bytes[done], width));
        } else if (const auto value = target_->Read(at, width)) {
            StoreLittle(&bytes[done], width, *value);
            ok = true;
        }
        if (!ok) {
            faultAddress_ = at;
            return kAccessFault;
        }
    }
    return kOk;
}

bool DebugCommands::ReadWord(const Command& command) {
    std::array<uint8_t, 4> word{};
    const Status status = Move(command.Number(2, 4), word, kIn, 4);
    return command.Answer(8, {status, LoadLittle(word.data(), 4)});
}

bool DebugCommands::WriteWord(const Command& command) {
    std::array<uint8_t, 4> word{};
    StoreLittle(word.data(), 4, command.Number(6, 4));
    return command.Answer(2, {Move(command.Number(2, 4), word, kOut, 4)});
}

bool DebugCommands::ReadRegister(const Command& command) {
    if (!Linked()) return command.Answer(8, {kPortSilent});
    const auto value = target_->ReadRegister(command.Byte(2));
    return command.Answer(8, {value ? kOk : kNotHalted, value.value_or(0)});
}

bool DebugCommands::WriteRegister(const Command& command) {
    if (!Linked()) return command.Answer(2, {kPortSilent});
    return command.Answer(2, {target_->WriteRegister(command.Byte(2), command.Number(3, 4)) ? kOk : kNotHalted});
}

}  // namespace kelmora::sim
