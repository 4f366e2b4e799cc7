#pragma once

#include <optional>

#include "simulator/bivo/memory.h"

namespace kelmora::sim::bivo {

/// The CPU. Its instruction set is in docs/bench-single-wire.md.
class Core {
public:
    enum class Event { None, Trap, Halt, Reset };

    Core(const ChipType& type, Memory& memory) : type_(type), memory_(memory) {}

    void Reset();
    Event Execute();

    /// Where the next instruction comes from. A written PC counts only after Flush. The QOR8 core also keeps the bytes
    /// that it has fetched there, so that code written at the PC runs only after Flush.
    [[nodiscard]] uint32_t FetchAddress() const { return fetch_; }
    void Flush();

    [[nodiscard]] uint8_t ReadRegister(uint32_t offset) const;
    void WriteRegister(uint32_t offset, uint8_t value);

    /// The on-chip monitor of the QOR7 families: entering pushes a frame; on the way out Y, SP low and SP high arrive
    /// in steps 0 to 2, and the last step pops the frame.
    static constexpr int kLastMonitorStep = 4;
    void EnterMonitor();
    void StepMonitor(int step, uint8_t data);

private:
    /// The downloaded flash monitor at work.
    struct Burst {
        uint32_t address;
        uint32_t size;
        std::array<uint32_t, 2> readyFlags;
        size_t next = 0;
    };

    /// The longest instruction.
    static constexpr uint32_t kFetchedBytes = 3;

    /// A byte of the instruction at the fetch address.
    [[nodiscard]] uint8_t Fetched(uint32_t index) const;
    [[nodiscard]] uint32_t Get(uint32_t offset, uint32_t size) const;
    void Put(uint32_t offset, uint32_t size, uint32_t value);
    void Jump(uint32_t address);
    [[nodiscard]] std::optional<Burst> StartBurst() const;
    void ServeBurst();

    const ChipType& type_;
    Memory& memory_;
    std::array<uint8_t, kCoreRegisters.size> registers_{};
    uint32_t fetch_ = 0;
    std::array<uint8_t, kFetchedBytes> fetched_{};
    std::optional<Burst> burst_;
};

}  // namespace kelmora::sim::bivo
