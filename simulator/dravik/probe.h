#pragma once

#include <optional>

#include "simulator/bench.h"
#include "simulator/dravik/bivo_commands.h"
#include "simulator/dravik/debug_commands.h"

namespace kelmora::sim {

/// An open Dravik probe with the bench behind it. The bench's files are current once it is destroyed.
class Probe {
public:
    /// False when the USB transfer fails: the bench says so, or the probe does not take the command in its mode.
    bool Send(probe_request_t& request);

private:
    enum class Mode : uint8_t { kDfu, kMassStorage, kDebug, kBivo };

    [[nodiscard]] Mode FirstMode() const;
    [[nodiscard]] bool AnswerVersion(const Command& command) const;
    [[nodiscard]] bool AnswerVoltage(const Command& command) const;
    bool LeaveDfu(const Command& command);
    bool ServeDebug(const Command& command);
    bool ServeBivo(probe_request_t& request);

    Bench bench_;
    const ProbeFirmware firmware_{bench_};
    const uint32_t dfuState_ = bench_.Number("DfuState").value_or(0);
    Mode mode_ = FirstMode();

    // Each chip is powered when its connector is first used.
    std::optional<DebugCommands> debug_;
    std::optional<BivoCommands> bivo_;
};

}  // namespace kelmora::sim
