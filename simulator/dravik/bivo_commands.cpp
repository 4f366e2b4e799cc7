#include "simulator/dravik/bivo_commands.h"

#include <algorithm>

namespace kelmora::sim {
namespace {

enum Command : uint8_t {
    kGetVersion = 0x02,
    kSetSpeed,
    kEntry,
    kSystemReset,
    kCommunicationReset,
    kResetPinLow,
    kResetPinHigh,
    kGetStatus,
    kWrite,
    kRead,
    kGetReadData,
    kGetBufferLength,
    kInternal = 0x20
};
enum Status : uint8_t { kOk = 0, kBusy = 1, kNoAnswer = 4, kNoVoltage = 9 };

constexpr double kLeastVoltage = 1.65;
constexpr uint32_t kBytesInBlock = 8;

uint8_t BlockLength(uint8_t command) {
    if (command == kGetVersion || command == kSetSpeed) return 3;
    if (command == kGetBufferLength) return 2;
    return command == kWrite ? 16 : 10;
}

uint32_t LengthOf(const probe_request_t& request) {
    return static_cast<uint32_t>(request.cdb[2] << 8 | request.cdb[3]);
}

uint32_t AddressOf(const probe_request_t& request) {
    return static_cast<uint32_t>(request.cdb[5] << 16 | request.cdb[6] << 8 | request.cdb[7]);
}

bool Answer(probe_request_t& request, const std::vector<uint8_t>& bytes) {
    if (request.direction != probe_request_t::kFromProbe || !request.data || request.dataLength != bytes.size()) {
        return false;
    }
    std::ranges::copy(bytes, static_cast<uint8_t*>(request.data));
    return true;
}

}  // namespace

BivoCommands::BivoCommands(Bench& bench)
    : chip_(bivo::Chip::OnBench(bench)),
      powered_(bench.Voltage() >= kLeastVoltage),
      bufferLength_(bench.Number("BivoBuffer").value_or(6144)),
      apiVersion_(bench.Number("BivoApi").value_or(1)),
      busyPolls_(bench.Number("BivoBusyPolls").value_or(0)) {}

bool BivoCommands::Serve(probe_request_t& request) {
    const uint8_t command = request.cdb[1];
    if (request.cdbLength != BlockLength(command)) return false;
    switch (command) {
        case kGetVersion: return Answer(request, {kOk, static_cast<uint8_t>(apiVersion_), 1, 4, 0, 0, 0, 0});
        case kGetBufferLength:
            return Answer(request, {static_cast<uint8_t>(bufferLength_), static_cast<uint8_t>(bufferLength_ >> 8)});
        case kGetStatus:
            if (busyFor_ == 0) return Answer(request, {status_, 0, 0, 0});
            --busyFor_;
            return Answer(request, {kBusy, 0, 0, 0});
        case kSetSpeed: speed_ = request.cdb[2] ? bivo::Speed::High : bivo::Speed::Low; return Conclude(true);
        case kRead: return StartRead(request);
        case kWrite: return StartWrite(request);
        case kGetReadData: return SendReadData(request);
        case kInternal: return true;
        default: return ServeSignal(command);
    }
}

bool BivoCommands::ServeSignal(uint8_t command) {
    switch (command) {
        case kEntry:
            if (chip_) chip_->Enter();
            return Conclude(chip_ != nullptr);
        case kSystemReset: return Conclude(chip_ && chip_->ResetSystem(speed_));
        case kCommunicationReset: return Conclude(chip_ && chip_->ResetCommunication());
        case kResetPinLow:
        case kResetPinHigh:
            if (chip_) chip_->SetResetPin(command == kResetPinLow);
            return Conclude(true);
        default: return false;
    }
}

bool BivoCommands::StartRead(const probe_request_t& request) {
    if (LengthOf(request) == 0 || LengthOf(request) > bufferLength_) return false;
    readData_.assign(LengthOf(request), 0);
    return Conclude(chip_ && chip_->Read(speed_, AddressOf(request), readData_));
}

bool BivoCommands::SendReadData(probe_request_t& request) {
    if (readData_.size() % 64 == 1) readData_.push_back(0);  // A USB packet cannot be a single byte.
    return busyFor_ == 0 && Answer(request, readData_);
}

bool BivoCommands::StartWrite(const probe_request_t& request) {
    const uint32_t length = LengthOf(request);
    const uint32_t inBlock = std::min(length, kBytesInBlock);
    const uint32_t rest = length - inBlock;
    if (length == 0 || length > bufferLength_ || request.dataLength != (rest == 1 ? 2 : rest)) return false;

    std::vector<uint8_t> bytes(length);
    std::copy_n(request.cdb + sizeof request.cdb - kBytesInBlock, inBlock, bytes.begin());
    if (rest != 0) {
        if (request.direction != probe_request_t::kToProbe || !request.data) return false;
        std::copy_n(static_cast<const uint8_t*>(request.data), rest, bytes.begin() + inBlock);
    }
    return Conclude(chip_ && powered_ && chip_->Write(speed_, AddressOf(request), bytes));
}

/// The transfer itself has gone through; the outcome waits for the status command.
bool BivoCommands::Conclude(bool answered) {
    status_ = answered ? kOk : kNoAnswer;
    if (!powered_) status_ = kNoVoltage;
    busyFor_ = busyPolls_;
    return true;
}

}  // namespace kelmora::sim
