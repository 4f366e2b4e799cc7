#pragma once

#include <cstdint>

#include "debug-interface/chip/chip_config.h"
#include "debug-interface/link/bivo_link.h"
#include "debug-interface/target/dm_register.h"

namespace kelmora::mendo {

/// The chip's single-wire mode, from the entry sequence to switching it off.
class WireMode {
public:
    WireMode(cBivoLink& link, const chip_config_t& chip, cDmCellSet& cells) : link_(link), chip_(chip), cells_(cells) {}

    bool Reset(ResetMode mode);

    /// Whether the core is in a state (halt, wait for interrupt, protected code) that forbids all access.
    bool IsHalted(bool& halted);

    /// The entry masks the chip's own resets; this unmasks them, once, before the application first runs.
    bool ResetSafeMaskBit();

    /// With `keep`, the chip stays in the mode.
    bool SwitchOff(bool keep);

private:
    bool Enter(ResetMode mode);
    bool Attach();
    bool PulseResetPin();
    bool TakeDebugModule();
    bool AwaitHighSpeed(uint8_t& status);
    bool EnsureStalled();
    bool ResetAndSettle(ResetMode mode);
    bool HostLowSpeed();
    bool HostHighSpeed();
    bool ReadCsr(uint8_t& value) { return link_.MemoryRead(csrAddress_, {&value, 1}); }
    bool WriteCsr(uint8_t value) { return link_.MemoryWrite(csrAddress_, {&value, 1}); }

    cBivoLink& link_;
    const chip_config_t& chip_;
    cDmCellSet& cells_;
    uint32_t csrAddress_ = 0;  ///< Of the chip that was entered, whose MCU may be deselected before we leave it.
    bool active_ = false;
    bool safeMaskPending_ = false;
};

}  // namespace kelmora::mendo
