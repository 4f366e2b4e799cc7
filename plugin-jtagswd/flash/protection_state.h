#pragma once

#include <cstdint>

#include "plugin-jtagswd/device/sector_map.h"

namespace kelmora::jtagswd {

/// What the chip's options had in force when the operation began.
struct ProtectionState {
    bool readProtected = false;
    bool writeProtected = false;
    bool secureAreaActive = false;

    bool pcropActive = false;  ///< Code read-out protection.
    bool pcropRdpSet = false;  ///< The PcRop areas go when the read protection does.
    uint8_t pcropSectors = 0;

    // Watchdogs that run from reset on.
    bool iwdgHardware = false;
    bool iwdg2Hardware = false;
    bool wwdgHardware = false;

    BankLayout banks;
};

/// What the read-protection byte has been programmed to. It lasts until the verify that follows is over.
struct ProtectionRequests {
    bool readProtection = false;
    bool chipProtection = false;  ///< Level 2, after which the chip never answers again.

    [[nodiscard]] bool Any() const { return readProtection || chipProtection; }
};

}  // namespace kelmora::jtagswd
