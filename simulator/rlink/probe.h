#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "simulator/bench.h"
#include "simulator/bivo/chip.h"

namespace kelmora::sim::rlink {

/// The driver's own error codes; GetLastError gives the text of the last one.
enum class Fault : int {
    None = 0,
    NotConnected = 1,
    NoProbe = 2,
    Transfer = 3,
    NoAnswer = 4,
    BadParameter = 5,
    Buffered = 6,
    PollTimeout = 7,
    NotBuffered = 8,
};

/// An RLink probe, opened with its connection, with the bench behind it. In buffered send mode it keeps writes and
/// polls, and carries them out when its buffer is full or the mode ends; the first failure among them is the result
/// of ending the mode. The bench's files are current once it is destroyed.
class Probe {
public:
    Probe();

    [[nodiscard]] std::string Serial() const { return bench_.Text("RLinkSerial", "RL2-00417"); }
    [[nodiscard]] std::string Firmware() const { return bench_.Text("RLinkFirmware", "3.1"); }

    /// Counts one command of the driver; false when the bench makes it fail.
    [[nodiscard]] bool ServeCommand() { return bench_.ServeCommand(); }

    void SetResetPin(bool low);
    [[nodiscard]] bool ResetPinLow() const { return resetLow_; }
    void SetSpeed(bool high) { speed_ = high ? bivo::Speed::High : bivo::Speed::Low; }
    Fault Enter();
    Fault ResetCommunication();
    Fault ResetSystem();
    Fault Ping() const;
    Fault Write(uint32_t address, std::span<const uint8_t> bytes);
    Fault Read(uint32_t address, std::span<uint8_t> bytes);
    Fault Poll(uint32_t address, uint8_t value, uint8_t mask);
    Fault StartBuffering();
    Fault EndBuffering();

private:
    struct Written {
        uint32_t address;
        std::vector<uint8_t> bytes;
    };
    struct Polled {
        uint32_t address;
        uint8_t value;
        uint8_t mask;
    };
    using Step = std::variant<Written, Polled>;

    [[nodiscard]] bool Answers() const { return chip_ && powered_; }
    Fault Keep(Step step, size_t size);
    Fault Carry(const Step& step);
    void SendBuffer();

    Bench bench_;
    std::unique_ptr<bivo::Chip> chip_ = bivo::Chip::OnBench(bench_);
    const bool powered_;
    const size_t bufferSize_;
    bivo::Speed speed_ = bivo::Speed::Low;
    bool resetLow_ = false;
    bool buffering_ = false;
    std::vector<Step> buffer_;
    size_t buffered_ = 0;
    Fault bufferFault_ = Fault::None;
};

}  // namespace kelmora::sim::rlink
