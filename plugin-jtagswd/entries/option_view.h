#pragma once

#include <optional>
#include <vector>

#include "plugin-jtagswd/flash/target.h"

namespace kelmora::jtagswd {

/// The option bytes as a chip's registers show them, for when their own addresses cannot be read.
class OptionView {
public:
    /// These give nothing where the option bytes can simply be read.
    static std::optional<OptionView> ForReading(const Target& target);
    static std::optional<OptionView> ForVerifying(const Target& target);

    [[nodiscard]] bool Shows(uint32_t address) const;

    /// For an address that it shows. The first call reads the registers.
    [[nodiscard]] bool Read(Target& target, uint32_t address, uint8_t& byte);

    struct Cell {
        uint32_t address;
        size_t byte;        ///< Counted through the registers.
        uint8_t fixedOnes;  ///< Bits that are no options, and which the option memory shows as ones.
    };

private:
    OptionView(std::vector<uint32_t> registers, std::vector<Cell> cells);

    bool ReadRegisters(Target& target);

    std::vector<uint32_t> registers_;
    std::vector<Cell> cells_;
    std::vector<uint8_t> bytes_;
    bool reloadFirst_ = false;
};

}  // namespace kelmora::jtagswd
