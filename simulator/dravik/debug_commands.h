#pragma once

#include <memory>

#include "simulator/debug_target.h"
#include "simulator/dravik/command.h"

namespace kelmora::sim {

/// The probe's JTAG/SWD commands, class F2. A result of false is a failed USB transfer; what goes wrong at the target
/// is told by the status word.
class DebugCommands {
public:
    DebugCommands(const Bench& bench, const ProbeFirmware& firmware);

    bool Serve(const Command& command);

    [[nodiscard]] bool Entered() const { return entered_; }

private:
    enum Status : uint16_t {
        kUnknownChain = 4,
        kNoJtagDevice = 5,
        kBadParameter = 8,
        kNoIdCode = 9,
        kNotHalted = 12,
        kAccessFault = 17,
        kPortSilent = 22,
        kOk = 0x80,
    };

    bool Enter(const Command& command);
    bool DriveReset(const Command& command);
    bool Transfer(const Command& command, uint8_t direction, uint32_t width);
    Status Move(uint32_t address, std::span<uint8_t> bytes, uint8_t direction, uint32_t width);
    bool ReadWord(const Command& command);
    bool WriteWord(const Command& command);
    bool ReadRegister(const Command& command);
    bool WriteRegister(const Command& command);
    [[nodiscard]] bool Linked() const { return idCode_ && target_->Answers(); }

    const ProbeFirmware firmware_;
    const bool resetWired_;
    const bool jtagWired_;
    const std::unique_ptr<DebugTarget> target_;
    bool entered_ = false;
    std::optional<uint32_t> idCode_;
    Status transferStatus_ = kOk;
    uint32_t faultAddress_ = 0;
};

}  // namespace kelmora::sim
