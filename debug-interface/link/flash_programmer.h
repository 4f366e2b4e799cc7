#pragma once

#include <array>
#include <chrono>
#include <utility>
#include <vector>

#include "debug-interface/link/bivo_link.h"
#include "debug-interface/link/prog_error.h"

namespace kelmora::mendo {

class RecordingPause;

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

/// The core's run control: CSR1 and CSR2 of the first debug-module cell, where CSR1 lies.
struct CoreControl {
    uint8_t csr1 = 0;
    uint8_t csr2 = 0;
    uint32_t csr1Address = 0;
};

/// Whole blocks to program, in address order, held in up to three places so that a caller copies only the blocks
/// that it fills out: a first and a last block of their own, and the caller's own data between them.
class BlockRun {
public:
    BlockRun() = default;
    BlockRun(std::span<const uint8_t> first, std::span<const uint8_t> middle, std::span<const uint8_t> last)
        : pieces_{first, middle, last} {}

    [[nodiscard]] size_t size() const;
    [[nodiscard]] bool empty() const { return size() == 0; }

    /// The `count` bytes from `offset`, which one piece must hold.
    [[nodiscard]] std::span<const uint8_t> Span(size_t offset, size_t count) const;
    [[nodiscard]] BlockRun Sub(size_t offset, size_t count) const;
    void CopyTo(size_t offset, std::span<uint8_t> to) const;

private:
    std::array<std::span<const uint8_t>, 3> pieces_;
};

enum class CtrleeMode { None, Fast, Block, Byte, Option, Erase, Word };

/// Programs flash and data EEPROM through a link: by bytes, by blocks, or through a monitor in target RAM. Between
/// blocks, between the monitor's buffers and while it waits for the chip, it gives `abortPoll` a turn; a cancel stops
/// the work with the link's error for it.
class cBivoProgPlenk {
public:
    cBivoProgPlenk(ProgParameters parameters, cBivoLink& link, AbortPoll abortPoll = {})
        : parameters_(std::move(parameters)), link_(link), abortPoll_(std::move(abortPoll)) {}

    [[nodiscard]] const ProgParameters& Parameters() const { return parameters_; }

    /// Gives the previous time-out.
    std::chrono::seconds SetTimeout(std::chrono::seconds timeout);

    bool SetCtrleeMode(CtrleeMode mode);
    bool ReadStatus(uint8_t& status);
    bool WaitStatus();

    bool ProgNBytesPlenk(uint32_t address, std::span<const uint8_t> data);
    /// `data` is a whole number of blocks.
    bool ProgNBlockPlenk(uint32_t address, const BlockRun& data);
    bool ProgNBlockPlenk(uint32_t address, std::span<const uint8_t> data) {
        return ProgNBlockPlenk(address, BlockRun({}, data, {}));
    }
    /// `data` fills both buffers a whole number of times. The monitor borrows the core, stepping off; whether or not
    /// it succeeds, the core is stalled again afterwards where the program had it, and `core`'s run control, as read
    /// before, and the RAM that the monitor has used are as they were.
    bool ProgramWithMonitor(uint32_t address, const BlockRun& data, CoreControl core);
    bool ProgramWithMonitor(uint32_t address, std::span<const uint8_t> data, CoreControl core) {
        return ProgramWithMonitor(address, BlockRun({}, data, {}), core);
    }

private:
    [[nodiscard]] uint32_t BufferSize() const { return parameters_.blockSize * parameters_.blocksPerBuffer; }
    [[nodiscard]] uint32_t DoneFlag(int buffer) const;
    [[nodiscard]] uint32_t ReadyFlag(int buffer) const { return DoneFlag(buffer) + 1 + BufferSize(); }

    /// What the monitor overwrites of the program's: RAM in a few pieces, and the core registers.
    struct ProgramState {
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> ram;
        std::vector<uint8_t> registers;
    };
    bool ReadMonitor(std::span<uint8_t> image) const;
    bool SaveProgramState(ProgramState& program);
    bool LoadMonitor(uint32_t firstAddress, std::span<const uint8_t> monitor, const ProgramState& program);
    bool DownloadRam(uint32_t address, std::span<const uint8_t> data);
    bool ExecuteRam(uint32_t address, CoreControl core, std::span<const uint8_t> registers);
    bool RestoreProgramState(CoreControl core, const ProgramState& program);
    bool WriteControl(const CoreControl& core, uint8_t csr1, uint8_t csr2);
    bool FeedMonitor(const BlockRun& data);
    bool FillBuffer(int buffer, const BlockRun& data);
    enum class Waited { Done, Failed, Cancelled };
    Waited WaitProgDone(int buffer);
    /// Gives the debugger a turn. True, with the link's error, when it has cancelled; a poll of the chip's that has
    /// paused the log's recording ends that pause first.
    bool Cancelled(const RecordingPause* pause = nullptr);
    bool Buffered(const std::function<bool()>& work);
    bool WriteByte(uint32_t address, uint8_t value) { return link_.MemoryWrite(address, {&value, 1}); }
    bool Fail(ProgError error, const std::string& text) const;
    bool BadLength(uint32_t unit) const;
    bool TimedOut() const;

    ProgParameters parameters_;
    cBivoLink& link_;
    AbortPoll abortPoll_;
    ProgErrorModule errors_;
    std::chrono::seconds timeout_{1};
    bool started_ = false;  ///< The monitor may be running.
};

}  // namespace kelmora::mendo
