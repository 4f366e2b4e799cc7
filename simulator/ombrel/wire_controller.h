#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "simulator/bivo/chip.h"
#include "simulator/netlist/netlist.h"

namespace kelmora::sim::ombrel {

/// What the controller drives: the chip (null when there is none) and what its line needs to work.
struct WireLine {
    bivo::Chip* chip = nullptr;
    bool powered = false;
    /// The PLL clocks the controller and the line drivers follow the target.
    std::function<bool()> ready;
    /// The width of the synchronisation frame that the chip sends, in controller ticks; 0 when it sends none.
    uint32_t syncWidth = 0;
    /// How many status reads find a command still running.
    uint32_t busyPolls = 0;
};

/// The single-wire controller inside the FPGA's design, as its register block on the host interface shows it.
/// Commands run only once the controller is activated and its line is ready; a command moves its bytes as it runs, so
/// a state-machine reset in the middle leaves the chip with part of them.
class WireController {
public:
    WireController(const netlist::Design& design, WireLine line);
    /// The FPGA's pins let go.
    ~WireController();
    WireController(const WireController&) = delete;
    WireController& operator=(const WireController&) = delete;

    /// Nothing when the address is not the controller's.
    [[nodiscard]] std::optional<uint16_t> Read(uint32_t address);
    bool Write(uint32_t address, uint16_t value);

private:
    struct Job {
        uint16_t command;
        uint32_t address;
        uint32_t count;
        uint32_t moved = 0;
        uint32_t step = 0;
    };

    [[nodiscard]] bool Runs() const { return active_ && line_.ready(); }
    [[nodiscard]] bool HasDebugRegister() const { return design_.kind != netlist::DesignKind::Controller; }
    [[nodiscard]] bool TimingFits() const;
    [[nodiscard]] uint16_t& Register(uint32_t address);
    void Control(uint16_t value);
    void Debug(uint16_t value);
    void UpdateResetLine();
    void Enter();
    void Start();
    void Step();
    bool Move(Job& job, uint32_t upTo);

    const netlist::Design design_;
    WireLine line_;
    std::array<uint16_t, 262> block_{};  ///< From the status word to the control word.
    std::array<uint16_t, 5> timing_;
    uint16_t status_ = 0;
    uint16_t debug_ = 0;
    bool active_ = false;
    bool resetLow_ = false;
    std::optional<Job> job_;
};

}  // namespace kelmora::sim::ombrel
