#pragma once

#include <cstdint>
#include <span>

#include "debug-interface/chip/chip_config.h"
#include "debug-interface/link/flash_programmer.h"

namespace kelmora::mendo {

/// Programs any range of one MCU's flash in the fastest way that fits: by bytes, by blocks, or through the monitor.
class FlashWriter {
public:
    FlashWriter(cBivoLink& link, const McuDescription& mcu);

    bool Write(uint32_t address, std::span<const uint8_t> data);
    [[nodiscard]] cBivoProgPlenk& Programmer() { return programmer_; }

private:
    bool WriteBlocks(uint32_t address, std::span<const uint8_t> data);

    cBivoLink& link_;
    cBivoProgPlenk programmer_;
    bool bytesOnly_;
};

}  // namespace kelmora::mendo
