#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "debug-interface/chip/mcu.h"

namespace kelmora::mendo {

/// The bits of one option byte, or of one debug-module register, that stand for a value.
struct OptionAction {
    uint32_t byte;
    uint8_t value;
    uint8_t mask;
};

/// What a value means for debugging.
namespace compat {
constexpr uint32_t kHardwareWatchdog = 0x01;
constexpr uint32_t kProtection = 0x02;
constexpr uint32_t kBlocksDebugging = 0x04;
constexpr uint32_t kLargeBootCode = 0x08;
}  // namespace compat

/// An option of the MCU, and the value that is selected for it.
class cMCUOptionT {
public:
    explicit cMCUOptionT(OptionDescription description) : description_(std::move(description)) {}

    [[nodiscard]] const std::string& Name() const { return description_.name; }
    [[nodiscard]] OptionType Type() const { return description_.type; }
    [[nodiscard]] bool IsHidden() const { return description_.hidden; }
    [[nodiscard]] bool HasFirstValue() const { return current_ == 0; }
    [[nodiscard]] const mcu_option_value_t& Current() const;
    [[nodiscard]] std::optional<OptionAction> CurrentAction() const { return ActionOf(current_); }

    /// Whether the user has selected the value, rather than the chip or nobody.
    [[nodiscard]] bool IsChosen() const { return chosen_; }

    /// The names of the values that the user may select, separated by commas.
    [[nodiscard]] std::string OfferedValues(bool onlyCurrent) const;

    bool SelectByName(const std::string& name);
    bool SelectByImage(std::span<const uint8_t> image);
    void SelectFirst() { current_ = 0; }

    /// Whether any of its values is a read-out protection.
    [[nodiscard]] bool CanProtect() const;
    /// Whether the value that `image` holds is a read-out protection.
    bool ProtectsIn(std::span<const uint8_t> image, bool& protects) const;

    /// Records an error when the action lies outside an image of `size` bytes.
    [[nodiscard]] bool RequireWithin(const OptionAction& action, size_t size) const;

private:
    [[nodiscard]] std::optional<OptionAction> ActionOf(size_t index) const;
    /// The first value that `image` holds.
    bool FindByImage(std::span<const uint8_t> image, size_t& found) const;

    OptionDescription description_;
    size_t current_ = 0;
    bool chosen_ = false;
};

using McuOptions = std::vector<cMCUOptionT>;

}  // namespace kelmora::mendo
