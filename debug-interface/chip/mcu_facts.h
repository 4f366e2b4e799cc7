#pragma once

#include <cstdint>

// What an MCU can do that the database tells only through its core family, its flash controller or its die.
namespace kelmora::mendo {

/// Shared by every MCU of one core family.
struct CoreFamily {
    uint8_t id;
    const char* name;     ///< As the debugger shows it.
    bool prefetches;      ///< Fetches ahead of the PC, so a write there needs the fetched bytes refreshed.
    bool softwareBreaks;  ///< Its debug module stops on the software break instruction once allowed to.
    bool hotPlug;         ///< Can be attached to while it runs.
    bool hardwareStep;    ///< Steps in hardware when its debug module has a cell.
};

/// The flash controller's registers besides the control and status ones.
struct FlashControl {
    uint32_t control;  ///< Where the control register sits, which tells the controllers apart.
    bool hasNcr2;      ///< Has the complemented control register.
    uint32_t startUpRegister;
};

/// What sets one die apart from the others of its family.
struct DieQuirks {
    uint32_t die;
    bool monitorBit;  ///< Runs the single-wire monitor only with the debug module's monitor bit set.
    bool blockMode;   ///< Programs its flash a block at a time when asked to.
};

/// The family's row; one that the tables do not know has none of the abilities asked of a known family.
[[nodiscard]] const CoreFamily& CoreFamilyOf(uint8_t id);
[[nodiscard]] const FlashControl& FlashControlAt(uint32_t controlAddress);
[[nodiscard]] const DieQuirks& QuirksOf(uint32_t die);

}  // namespace kelmora::mendo
