#pragma once

#include <chrono>

#include "debug-interface/link/bivo_link.h"
#include "debug-interface/link/prog_error.h"

namespace kelmora::mendo {

/// How a chip's flash is programmed. All addresses are the target's.
struct ProgParameters {
    uint32_t blockSize = 0;
    uint32_t cr2Address = 0;
    uint32_t iapsrAddress = 0;
    bool hasNcr2 = true;  ///< CR2 is followed by its complement.
    uint32_t startUpRegister = 0;
    platform::Path monitorFile;
    uint32_t monitorAddress = 0;
    uint32_t blocksPerBuffer = 0;
    uint32_t bufferAddress = 0;  ///< Of the monitor's two buffers; each is a done flag, the data and a ready flag.
};

enum class CtrleeMode { None, Fast, Block, Byte, Option, Erase, Word };

/// Programs flash and data EEPROM through a link: by bytes, by blocks, or through a monitor in target RAM.
class cBivoProgPlenk {
public:
    cBivoProgPlenk(ProgParameters parameters, cBivoLink& link) : parameters_(std::move(parameters)), link_(link) {}

    [[nodiscard]] const ProgParameters& Parameters() const { return parameters_; }

    /// Gives the previous time-out.
    std::chrono::seconds SetTimeout(std::chrono::seconds timeout);

    bool SetCtrleeMode(CtrleeMode mode);
    bool ReadStatus(uint8_t& status);
    bool WaitStatus();

    bool ProgNBytesPlenk(uint32_t address, std::span<const uint8_t> data);
    /// `data` is a whole number of blocks.
    bool ProgNBlockPlenk(uint32_t address, std::span<const uint8_t> data);
    /// `data` fills both buffers a whole number of times. The monitor keeps running afterwards.
    bool ProgramWithMonitor(uint32_t address, std::span<const uint8_t> data);

private:
    [[nodiscard]] uint32_t BufferSize() const { return parameters_.blockSize * parameters_.blocksPerBuffer; }
    [[nodiscard]] uint32_t DoneFlag(int buffer) const;
    [[nodiscard]] uint32_t ReadyFlag(int buffer) const { return DoneFlag(buffer) + 1 + BufferSize(); }

    bool DownloadMonitor();
    bool DownloadRam(uint32_t address, std::span<const uint8_t> data);
    bool PrepareMonitor(uint32_t firstAddress);
    bool ExecuteRam(uint32_t address);
    bool FeedMonitor(std::span<const uint8_t> data);
    bool FillBuffer(int buffer, std::span<const uint8_t> data);
    bool WaitProgDone(int buffer);
    bool Buffered(const std::function<bool()>& work);
    bool WriteByte(uint32_t address, uint8_t value) { return link_.MemoryWrite(address, {&value, 1}); }
    bool Fail(ProgError error, const std::string& text) const;
    bool BadLength(uint32_t unit) const;
    bool TimedOut() const;

    ProgParameters parameters_;
    cBivoLink& link_;
    ProgErrorModule errors_;
    std::chrono::seconds timeout_{1};
};

}  // namespace kelmora::mendo
