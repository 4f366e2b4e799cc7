#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "simulator/bench.h"
#include "simulator/ombrel/pll.h"

namespace kelmora::sim::ombrel {

enum class Bus : uint8_t { Spi, I2c };

/// The board stack: the main board (MEB), and the TEB, PEB and adapter that the bench may add. Their programmable
/// parts form one JTAG chain; their registers sit on the emulator's SPI and I2C buses.
class Boards {
public:
    static constexpr size_t kChainWords = 14;

    Boards(const Bench& bench, uint32_t generation, uint32_t mebFpga);

    [[nodiscard]] uint16_t ChainLength() const { return static_cast<uint16_t>(chain_.size()); }
    /// Two words for each device in chain order, idcode first: as many as the answer has room for.
    [[nodiscard]] std::array<uint32_t, kChainWords> ChainWords() const;

    /// Give a firmware status: 0, or an I2C NAK or error.
    uint8_t Read(Bus bus, uint32_t id, uint32_t first, std::span<uint8_t> bytes) const;
    uint8_t Write(Bus bus, uint32_t id, uint32_t first, std::span<const uint8_t> bytes);

    /// The single-wire controller's clock: the PLL's output 0 at 16 MHz, let through by the clock control.
    [[nodiscard]] bool ClockRuns() const;
    /// The line drivers follow the target's supply.
    [[nodiscard]] bool FollowsTarget() const;

private:
    struct Device {
        uint32_t idcode;
        uint32_t info;  ///< Architecture, type and version, least significant byte first.
    };
    using Registers = std::array<uint8_t, 16>;
    static constexpr uint32_t kPebReset = 1;  ///< A TEB register.

    /// A board that is missing, or that its reset still holds, leaves the bus floating high.
    template <typename Self>
    [[nodiscard]] static auto* SpiBoard(Self& self, uint32_t id) {
        if (id == 1) return &self.meb_;
        if (id == 2 && self.teb_) return &*self.teb_;
        if (id == 3 && self.peb_ && !((*self.teb_)[kPebReset] & 1)) return &*self.peb_;
        return static_cast<decltype(&self.meb_)>(nullptr);
    }

    std::vector<Device> chain_;
    Registers meb_{};
    std::optional<Registers> teb_;
    std::optional<Registers> peb_;
    std::optional<uint8_t> adapter_;
    Pll pll_;
};

}  // namespace kelmora::sim::ombrel
