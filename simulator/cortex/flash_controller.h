#pragma once

#include <memory>
#include <utility>

#include "common/chip_keys.h"
#include "simulator/cortex/chip_model.h"
#include "simulator/cortex/flash_parts.h"

namespace kelmora::sim::cortex {

/// A chip's non-volatile memories, and the registers through which they are changed. This class holds what all
/// families share: the address decoding, and the protection that the options in force give.
class FlashController {
public:
    /// With the memories that the bench has kept, and just out of reset.
    static std::unique_ptr<FlashController> PowerUp(const ChipModel& model, const Bench& bench);
    virtual ~FlashController() = default;

    void Store(const Bench& bench) const;

    /// Locks the controller and loads the options.
    virtual void Reset() = 0;

    /// Accesses by the debugger or by code in RAM. They fail on a bus fault, and for addresses that are not ours.
    std::optional<uint32_t> Read(uint32_t address, uint32_t size);
    bool Write(uint32_t address, uint32_t size, uint32_t value);

    [[nodiscard]] Memory& Flash() { return flash_; }
    [[nodiscard]] bool IsSealed() const { return level_ == Level::kSealed; }
    /// Whether sealing the chip also ends the debug session that is under way.
    [[nodiscard]] virtual bool SealsAtOnce() const { return true; }
    /// Which of the chip's independent watchdogs the options in force start at reset: bit 0 for the first.
    [[nodiscard]] virtual uint32_t WatchdogsStartedAtReset() const = 0;
    /// True once after the options' reload bit was set, which resets the chip.
    [[nodiscard]] bool TakeResetRequest() { return std::exchange(resetRequested_, false); }

protected:
    enum class Level { kOpen, kReadProtected, kSealed };
    enum class Guard { kWriteProtected, kExecuteOnly };

    FlashController(const ChipModel& model, const Bench& bench, uint8_t erased);

    /// Registers are words; `offset` counts from the first. Nothing, or false, is a bus fault.
    virtual std::optional<uint32_t> ReadRegister(uint32_t offset) = 0;
    virtual bool WriteRegister(uint32_t offset, uint32_t value) = 0;
    /// A store to `flash_`, `extra_` or `options_`.
    virtual bool WriteMemory(Memory& memory, uint32_t address, uint32_t size, uint32_t value) = 0;
    virtual std::optional<uint32_t> ReadOptions(uint32_t address, uint32_t size);

    [[nodiscard]] static Level LevelOf(uint32_t readoutByte);

    /// Starts the protection afresh; AddGuard then adds to it.
    void SetLevel(Level level);
    void AddGuard(Range range, Guard guard);
    [[nodiscard]] bool IsOpen() const { return level_ == Level::kOpen; }
    [[nodiscard]] bool MayChange(Range range) const;

    /// Erases the range, unless some of it is protected or is no flash.
    [[nodiscard]] bool EraseFlash(Range range);
    /// Wipes the flash when options of this level lift the read protection, and tells whether they do.
    bool WipeIfUnprotecting(Level next);

    /// Makes the factory's memory, which gives the size of the flash at `sizeAt`.
    void SetFactoryData(Range range, uint32_t sizeAt);

    const ChipModel model_;
    const bool hangs_;
    Memory flash_;
    Memory extra_;  ///< Data EEPROM or one-time-programmable memory.
    Memory options_;
    bool resetRequested_ = false;

private:
    struct Zone {
        Range range;
        Guard guard;
    };

    [[nodiscard]] bool MayRead(Range range) const;

    Memory factoryData_;
    Level level_ = Level::kOpen;
    std::vector<Zone> zones_;
};

std::unique_ptr<FlashController> MakeObrController(const ChipModel& model, const Bench& bench);
std::unique_ptr<FlashController> MakeOptcrController(const ChipModel& model, const Bench& bench);
std::unique_ptr<FlashController> MakePecrController(const ChipModel& model, const Bench& bench);
std::unique_ptr<FlashController> MakeOptrController(const ChipModel& model, const Bench& bench);
std::unique_ptr<FlashController> MakeCcrController(const ChipModel& model, const Bench& bench);

}  // namespace kelmora::sim::cortex
