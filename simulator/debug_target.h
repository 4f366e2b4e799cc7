#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "simulator/bench.h"

namespace kelmora::sim {

/// A chip as the probe sees it through JTAG or SWD. It stores its memories when it is destroyed.
class DebugTarget {
public:
    virtual ~DebugTarget() = default;

    /// Lets the time between two probe commands go by.
    virtual void PassTime() = 0;
    virtual void HoldReset(bool held) = 0;

    /// Wakes the debug port. Gives its identification code when it answers.
    virtual std::optional<uint32_t> Connect() = 0;
    [[nodiscard]] virtual bool Answers() const = 0;

    /// One aligned access of 1 or 4 bytes; fails on a bus fault.
    virtual std::optional<uint32_t> Read(uint32_t address, uint32_t size) = 0;
    virtual bool Write(uint32_t address, uint32_t size, uint32_t value) = 0;

    /// These fail unless the core is halted.
    virtual std::optional<uint32_t> ReadRegister(uint8_t number) = 0;
    virtual bool WriteRegister(uint8_t number, uint32_t value) = 0;
};

/// The chip that the bench has on the JTAG/SWD connector, or null.
std::unique_ptr<DebugTarget> PowerUpDebugTarget(const Bench& bench);

}  // namespace kelmora::sim
