#pragma once

#include <optional>
#include <utility>

#include "simulator/cortex/core.h"

namespace kelmora::sim::cortex {

/// The registers that halt, run and reset the core, and the state that they show.
class DebugUnit {
public:
    /// Whole words; nothing, or false, for an address that is not ours.
    std::optional<uint32_t> Read(uint32_t address);
    bool Write(uint32_t address, uint32_t value);

    void EnterReset();
    void LeaveReset();
    void CoreStopped(Core::Stop reason);

    [[nodiscard]] bool IsRunning() const { return state_ == State::kRunning; }
    [[nodiscard]] bool IsHalted() const { return state_ == State::kHalted; }
    [[nodiscard]] bool IsInReset() const { return state_ == State::kInReset; }
    [[nodiscard]] bool TakeResetRequest() { return std::exchange(resetRequested_, false); }

private:
    enum class State { kRunning, kHalted, kLockedUp, kInReset };

    uint32_t ReadStatus();
    void Control(uint32_t bits);

    State state_ = State::kRunning;
    uint32_t control_ = 0;
    uint32_t monitor_ = 0;
    bool resetSeen_ = false;
    bool resetRequested_ = false;
};

}  // namespace kelmora::sim::cortex
