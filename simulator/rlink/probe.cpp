#include "simulator/rlink/probe.h"

namespace kelmora::sim::rlink {
namespace {

constexpr double kLeastVoltage = 1.65;
/// What each kept step costs in the buffer besides its data.
constexpr size_t kStepHeader = 4;
/// Reads that a poll makes before it gives up.
constexpr int kPolls = 10000;

}  // namespace

Probe::Probe()
    : powered_(bench_.Voltage() >= kLeastVoltage), bufferSize_(bench_.Number("RLinkBuffer").value_or(4096)) {}

void Probe::SetResetPin(bool low) {
    resetLow_ = low;
    if (chip_) chip_->SetResetPin(low);
}

Fault Probe::Enter() {
    if (!Answers()) return Fault::NoAnswer;
    chip_->Enter();
    return Fault::None;
}

Fault Probe::ResetCommunication() {
    return Answers() && chip_->ResetCommunication() ? Fault::None : Fault::NoAnswer;
}

Fault Probe::ResetSystem() {
    return Answers() && chip_->ResetSystem(speed_) ? Fault::None : Fault::NoAnswer;
}

Fault Probe::Ping() const {
    return Answers() ? Fault::None : Fault::NoAnswer;
}

Fault Probe::Write(uint32_t address, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return Fault::BadParameter;
    Written step{address, {bytes.begin(), bytes.end()}};
    return buffering_ ? Keep(std::move(step), bytes.size()) : Carry(step);
}

Fault Probe::Read(uint32_t address, std::span<uint8_t> bytes) {
    if (bytes.empty()) return Fault::BadParameter;
    if (buffering_) return Fault::Buffered;
    return Answers() && chip_->Read(speed_, address, bytes) ? Fault::None : Fault::NoAnswer;
}

Fault Probe::Poll(uint32_t address, uint8_t value, uint8_t mask) {
    const Polled step{address, value, mask};
    return buffering_ ? Keep(step, 0) : Carry(step);
}

Fault Probe::StartBuffering() {
    if (buffering_) return Fault::Buffered;
    buffering_ = true;
    bufferFault_ = Fault::None;
    return Fault::None;
}

Fault Probe::EndBuffering() {
    if (!buffering_) return Fault::NotBuffered;
    SendBuffer();
    buffering_ = false;
    return bufferFault_;
}

/// A full buffer goes out before it takes more. After a failure the rest is dropped.
Fault Probe::Keep(Step step, size_t size) {
    if (buffered_ + size + kStepHeader > bufferSize_) SendBuffer();
    if (bufferFault_ == Fault::None) {
        buffer_.push_back(std::move(step));
        buffered_ += size + kStepHeader;
    }
    return Fault::None;
}

void Probe::SendBuffer() {
    for (const Step& step : buffer_) {
        if (bufferFault_ == Fault::None) bufferFault_ = Carry(step);
    }
    buffer_.clear();
    buffered_ = 0;
}

Fault Probe::Carry(const Step& step) {
    if (!Answers()) return Fault::NoAnswer;
    if (const auto* written = std::get_if<Written>(&step)) {
        return chip_->Write(speed_, written->address, written->bytes) ? Fault::None : Fault::NoAnswer;
    }
    const auto& polled = std::get<Polled>(step);
    for (int i = 0; i < kPolls; ++i) {
        uint8_t byte = 0;
        if (!chip_->Read(speed_, polled.address, std::span(&byte, 1))) return Fault::NoAnswer;
        if ((byte & polled.mask) == polled.value) return Fault::None;
    }
    return Fault::PollTimeout;
}

}  // namespace kelmora::sim::rlink
