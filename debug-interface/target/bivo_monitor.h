#pragma once

#include "debug-interface/chip/chip_config.h"
#include "debug-interface/link/bivo_link.h"
#include "debug-interface/target/cpu_context.h"
#include "debug-interface/target/dm_register.h"

namespace kelmora::mendo {

/// The way to the CPU context of a chip that does not map all its registers. The core enters the on-chip monitor as
/// it would an interrupt, which leaves the context on the stack, and is stepped out of it again.
class BivoMonitor {
public:
    BivoMonitor(cBivoLink& link, const McuDescription& mcu, const cDmRegister& control)
        : link_(link), mcu_(mcu), control_(control) {}

    bool ReadContext(cCpuContext& context);
    bool WriteContext(const cCpuContext& context);

private:
    bool RunIntoMonitor();
    bool ReadFrame(cCpuContext& context);
    bool StepOut(cDmRegister& cell, const cCpuContext& context, uint32_t sp);
    bool Step(cDmRegister& cell, int number);
    bool StepIntoBivoMonitor(cDmRegister& cell);
    bool WaitStalled(cDmRegister& cell);
    [[nodiscard]] bool NeedsMonitorBit() const { return mcu_.Quirks().monitorBit; }

    cBivoLink& link_;
    const McuDescription& mcu_;
    const cDmRegister& control_;
};

}  // namespace kelmora::mendo
