#include "simulator/dravik/probe.h"

#include <cmath>

namespace kelmora::sim {
namespace {

enum Class : uint8_t { kVersion = 0xF1, kDebug = 0xF2, kDfu = 0xF3, kBivo = 0xF4, kMode = 0xF5, kVoltage = 0xF7 };

constexpr uint8_t kSenseLength = 14;

bool IsWellFormed(const probe_request_t& request) {
    return request.cdbLength >= 2 && request.cdbLength <= sizeof request.cdb && request.senseLength == kSenseLength
        && (request.dataLength == 0 || request.data);
}

}  // namespace

Probe::Mode Probe::FirstMode() const {
    const std::string mode = bench_.Text("ProbeMode", "dfu");
    if (mode == "storage") return Mode::kMassStorage;
    if (mode == "debug") return Mode::kDebug;
    return mode == "bivo" ? Mode::kBivo : Mode::kDfu;
}

bool Probe::Send(probe_request_t& request) {
    if (!bench_.ServeCommand() || !IsWellFormed(request)) return false;

    const Command command(request);
    switch (command.Byte(0)) {
        case kVersion: return AnswerVersion(command);
        case kMode: return command.Answer(2, {static_cast<uint32_t>(mode_) | dfuState_ << 8});
        case kVoltage: return firmware_.IsV2From(13) && AnswerVoltage(command);
        case kDfu: return LeaveDfu(command);
        case kDebug: return ServeDebug(command);
        case kBivo: return ServeBivo(request);
        default: return false;
    }
}

bool Probe::AnswerVersion(const Command& command) const {
    const uint32_t versions = (firmware_.version & 0xF) << 12 | (firmware_.debug & 0x3F) << 6 | firmware_.kSingleWire;
    const uint32_t bigEndian = versions >> 8 | (versions & 0xFF) << 8;
    return command.Answer(6, {bigEndian | uint32_t{firmware_.kVendorId} << 16, firmware_.ProductId()});
}

bool Probe::AnswerVoltage(const Command& command) const {
    constexpr uint32_t kReferenceMillivolts = 2400;
    const auto millivolts = static_cast<uint32_t>(std::lround(std::clamp(bench_.Voltage(), 0.0, 50.0) * 1000));
    return command.Answer(8, {kReferenceMillivolts, millivolts});
}

bool Probe::LeaveDfu(const Command& command) {
    constexpr uint8_t kLeave = 0x07;
    if (command.Byte(1) != kLeave || mode_ != Mode::kDfu || dfuState_ > 1) return false;
    mode_ = Mode::kMassStorage;
    return true;
}

bool Probe::ServeDebug(const Command& command) {
    constexpr uint8_t kLeave = 0x21;
    if (mode_ != Mode::kMassStorage && mode_ != Mode::kDebug) return false;
    if (!debug_) debug_.emplace(bench_, firmware_);

    const bool served = debug_->Serve(command);
    if (debug_->Entered()) mode_ = Mode::kDebug;
    if (command.Byte(1) == kLeave) mode_ = Mode::kMassStorage;
    return served;
}

bool Probe::ServeBivo(probe_request_t& request) {
    enum { kEnter, kLeave };
    if (mode_ != Mode::kMassStorage && mode_ != Mode::kBivo) return false;
    if (request.cdb[1] == kEnter || request.cdb[1] == kLeave) {
        mode_ = request.cdb[1] == kEnter ? Mode::kBivo : Mode::kMassStorage;
        return true;
    }
    if (mode_ != Mode::kBivo) return false;
    if (!bivo_) bivo_.emplace(bench_);
    return bivo_->Serve(request);
}

}  // namespace kelmora::sim
