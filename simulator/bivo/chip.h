#pragma once

#include <memory>

#include "simulator/bivo/core.h"

namespace kelmora::sim::bivo {

enum class Speed { Low, High };

/// A single-wire chip as its two pins show it: the link with its control register, and the debug module.
/// Whatever returns false got no answer.
class Chip {
public:
    /// The bench's BivoChip, powered and running; null when there is none.
    static std::unique_ptr<Chip> OnBench(const Bench& bench);
    Chip(const ChipType& type, const Bench& bench);

    void SetResetPin(bool low);
    /// Only the emulator drives the test pin. While it is high, the ENGI bytes can be programmed like options.
    void SetTestPin(bool high) {
        testPin_ = high;
        memory_.SetTestMode(high);
    }
    void Enter();
    [[nodiscard]] bool ResetCommunication();
    [[nodiscard]] bool ResetSystem(Speed speed);
    [[nodiscard]] bool Read(Speed speed, uint32_t address, std::span<uint8_t> bytes);
    [[nodiscard]] bool Write(Speed speed, uint32_t address, std::span<const uint8_t> bytes);

private:
    /// In the order of the newer layout.
    enum CellRegister { kBk1 = 0, kBk2 = 3, kCr1 = 6, kCr2, kCsr1, kCsr2, kFreeze, kCellSize };
    using Cell = std::array<uint8_t, kCellSize>;

    [[nodiscard]] bool Answers(Speed speed) const;
    [[nodiscard]] bool AtHighSpeed() const;
    [[nodiscard]] bool Stalled() const;
    [[nodiscard]] uint8_t* FindCellRegister(uint32_t address);
    [[nodiscard]] uint8_t ReadByte(uint32_t address);
    void WriteByte(uint32_t address, uint8_t value);
    void WriteRunControl(uint8_t value);
    void Reset();
    void Stall();
    void Release(bool callsMonitor);
    void ClearCauses();
    void Run();
    [[nodiscard]] bool HitsComparator();

    const ChipType& type_;
    Memory memory_;
    Core core_;
    std::vector<Cell> cells_;  ///< A chip without cells still has the first one's run control.
    uint8_t control_ = 0;
    uint8_t monitorData_ = 0;
    bool entered_ = false;
    bool testPin_ = false;
    bool inReset_ = false;
    bool halted_ = false;
    bool justReleased_ = false;
    bool monitorDue_ = false;
    std::optional<int> monitorStep_;
};

}  // namespace kelmora::sim::bivo
