#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "simulator/netlist/netlist.h"

namespace kelmora::sim::ombrel {

/// The MEB's FPGA as its configuration pins show it. It takes a stream only once armed, checks it as it comes, and
/// starts the design after the extra clocks that its initialisation needs.
class Fpga {
public:
    enum class State : uint8_t { Virgin, Loading, Configured, Running };

    Fpga(uint32_t idcode, uint32_t initClocks) : idcode_(idcode), initClocks_(initClocks) {}

    [[nodiscard]] State GetState() const { return state_; }
    [[nodiscard]] bool TakesStream() const { return armed_; }
    /// The design at work, once running.
    [[nodiscard]] const netlist::Design* Design() const { return state_ == State::Running ? &*design_ : nullptr; }

    /// Pulses the configuration pin: whatever ran is gone, and a new stream may come.
    void Arm();
    /// Back to virgin, and deaf to streams.
    void Clear();
    void Load(std::span<const uint8_t> bytes);

private:
    void TakeStreamByte(uint8_t byte);
    void Refuse();

    const uint32_t idcode_;
    const uint32_t initClocks_;
    State state_ = State::Virgin;
    bool armed_ = false;
    std::vector<uint8_t> stream_;
    uint32_t length_ = 0;
    uint32_t clocks_ = 0;
    std::optional<netlist::Design> design_;
};

}  // namespace kelmora::sim::ombrel
