#pragma once

#include <cstdint>

#include "debug-interface/chip/chip_config.h"
#include "debug-interface/link/bivo_link.h"
#include "debug-interface/target/dm_register.h"

namespace kelmora::mendo {

/// The chip's single-wire control and status register.
namespace bivo_csr {
constexpr uint8_t kSafeMask = 0x80;
constexpr uint8_t kNoAccess = 0x40;
/// Without it, the chip answers every read but this register's with zeros, and ignores every write.
constexpr uint8_t kDebugModuleAccess = 0x20;
constexpr uint8_t kHighSpeed = 0x10;
constexpr uint8_t kOffAtReset = 0x04;
constexpr uint8_t kHighSpeedReady = 0x02;
}  // namespace bivo_csr

/// The chip's single-wire mode, from the entry sequence to switching it off.
class WireMode {
public:
    WireMode(cBivoLink& link, const chip_config_t& chip, cDmCellSet& cells) : link_(link), chip_(chip), cells_(cells) {}

    bool Reset(ResetMode mode);

    /// False once an entry has failed and left the chip without its debug module, until another succeeds.
    [[nodiscard]] bool HoldsDebugModule() const { return debugModuleHeld_; }

    /// Whether the core is in a state (halt, wait for interrupt, protected code) that forbids all access.
    bool IsHalted(bool& halted);

    /// The entry masks the chip's own resets; this unmasks them, once, before the application first runs.
    bool ResetSafeMaskBit();

    /// With `keep`, the chip stays in the mode.
    bool SwitchOff(bool keep);

private:
    bool Enter(ResetMode mode);
    bool RunEntry(ResetMode mode);
    bool ChipShowsDebugModule();
    bool EnterWithReset(ResetMode mode);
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
    bool debugModuleHeld_ = true;
};

}  // namespace kelmora::mendo
