#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "simulator/bench.h"
#include "simulator/bivo/chip_table.h"

namespace kelmora::sim::bivo {

/// A chip's memories with their flash controller, read-out protection and TMU. Unmapped addresses read 0.
class Memory {
public:
    static constexpr uint32_t kFlashStatus = 0x5078;

    Memory(const ChipType& type, const Bench& bench);
    /// Stores what is not volatile.
    ~Memory();
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    /// Locks the memories and takes over the protection option.
    void Reset();
    void SetTestMode(bool on) { testMode_ = on; }

    /// As the core sees it, without side effects.
    [[nodiscard]] uint8_t Peek(uint32_t address) const;
    [[nodiscard]] uint32_t PeekNumber(uint32_t address, uint32_t size) const;
    /// As the debugger sees it.
    [[nodiscard]] uint8_t Read(uint32_t address);
    void Write(uint32_t address, uint8_t value);

    /// False when the memory is locked or protected, or the address starts no block.
    bool ProgramBlock(uint32_t address, std::span<const uint8_t> block);

    [[nodiscard]] uint32_t FlashControl() const { return HasComplements() ? 0x5070 : 0x5051; }
    [[nodiscard]] uint32_t ClockDivider() const { return HasComplements() ? 0x50C6 : 0x50C0; }
    [[nodiscard]] bool HasComplements() const { return type_.flash != FlashKind::Norv; }

private:
    [[nodiscard]] bool InFlash(uint32_t address) const { return address - kFlashStart < flash_.size(); }
    [[nodiscard]] bool InArray(uint32_t address) const { return InFlash(address) || kEeprom.Holds(address); }
    [[nodiscard]] uint8_t& Register(uint32_t address) { return peripherals_[address - kPeripherals.first]; }
    [[nodiscard]] uint8_t Mode() const;
    void WriteRegister(uint32_t address, uint8_t value);
    void WriteArray(uint32_t address, uint8_t value);
    bool ProgramByte(uint32_t address, uint8_t value);
    bool ProgramOption(uint32_t address, uint8_t value);
    void Finish(bool done);
    void RunTmu();

    const ChipType& type_;
    const Bench& bench_;
    const std::optional<uint32_t> stuckByte_;
    const uint32_t dieId_;  ///< Another silicon revision may carry another.
    std::vector<uint8_t> flash_;
    std::array<uint8_t, kRam.size> ram_{};
    std::array<uint8_t, kEeprom.size> eeprom_{};
    std::array<uint8_t, kOptions.size> options_{};
    std::array<uint8_t, kEngi.size> engi_{};
    std::array<uint8_t, 8> tmuKeys_{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    std::array<uint8_t, kPeripherals.size> peripherals_{};
    std::vector<uint8_t> block_;
    uint32_t blockAddress_ = 0;
    bool protected_ = false;
    bool testMode_ = false;
};

}  // namespace kelmora::sim::bivo
