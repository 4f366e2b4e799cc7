#pragma once

#include <map>
#include <optional>

#include "simulator/cortex/chip_model.h"

namespace kelmora::sim::cortex {

/// The registers that only hold a value: identification, debug settings, breakpoint unit and the like.
class Peripherals {
public:
    Peripherals(const ChipModel& model, const Bench& bench);

    void Reset();

    /// Whole words; nothing, or false, where there is no register.
    [[nodiscard]] std::optional<uint32_t> Read(uint32_t address) const;
    bool Write(uint32_t address, uint32_t value);

    [[nodiscard]] bool FlashClockRuns() const { return flashClockRuns_; }
    /// Where the device identifier is; the debug unit's settings follow it.
    [[nodiscard]] uint32_t Identification() const { return identification_; }

private:
    struct Register {
        uint32_t value = 0;
        bool writable = true;
    };

    void AddIdentification(const ChipModel& model, uint32_t id);
    void AddBlock(uint32_t start, uint32_t words);

    const bool clocked_;
    uint32_t identification_ = 0;
    bool flashClockRuns_ = true;
    std::map<uint32_t, Register> registers_;
};

}  // namespace kelmora::sim::cortex
