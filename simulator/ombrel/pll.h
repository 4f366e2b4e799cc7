#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace kelmora::sim::ombrel {

/// The main board's clock chip on I2C 1: a file of 112 registers, of which the bench reads what sets output 0.
class Pll {
public:
    static constexpr uint32_t kReferenceKhz = 32000;

    /// False is a NAK: the range runs past the last register.
    bool Write(uint32_t first, std::span<const uint8_t> bytes);
    bool Read(uint32_t first, std::span<uint8_t> bytes) const;

    /// What output 0 gives, when its registers describe a clock that the chip can make.
    [[nodiscard]] std::optional<double> Output0Khz() const;

private:
    std::array<uint8_t, 112> registers_{};
};

}  // namespace kelmora::sim::ombrel
