#pragma once

#include <cstdint>
#include <span>

#include "debug-interface/chip/chip_config.h"
#include "debug-interface/link/flash_programmer.h"
#include "debug-interface/target/dm_register.h"

namespace kelmora::mendo {

/// Programs any range of one MCU's flash in the fastest way that fits: by bytes, by blocks, or through the monitor.
class FlashWriter {
public:
    /// The monitor runs on the core that `cells` control; `abortPoll` may cancel a write.
    FlashWriter(cBivoLink& link, const McuDescription& mcu, cDmCellSet& cells, AbortPoll abortPoll = {});

    bool Write(uint32_t address, std::span<const uint8_t> data);
    [[nodiscard]] cBivoProgPlenk& Programmer() { return programmer_; }

private:
    bool WriteBlocks(uint32_t address, const BlockRun& data);
    bool Burst(uint32_t address, const BlockRun& data);
    bool DumpTogether(std::span<cDmRegister> cells);

    cBivoLink& link_;
    cDmCellSet& cells_;
    cBivoProgPlenk programmer_;
    bool bytesOnly_;
};

}  // namespace kelmora::mendo
