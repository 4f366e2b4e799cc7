#pragma once

#include <cstdint>

#include "plugin-jtagswd/flash/target.h"

namespace kelmora::jtagswd {

/// Asks before a chip is protected, for as long as the user wants to be asked.
class ProtectionDialog {
public:
    void EnableReadWarning(bool on) { read_ = {on, on}; }
    void EnableChipWarning(bool on) { chip_ = {on, on}; }

    /// For the value that the read-protection byte is about to get. Records in the target what it requests; false,
    /// with the reason shown, when it must not be programmed.
    [[nodiscard]] bool ConfirmProtection(Target& target, uint8_t value);

private:
    struct Warning {
        bool show = true;
        bool offerToStop = true;
    };

    static bool Ask(Warning& warning, const char* question, const char* kind);

    Warning read_;
    Warning chip_;
};

}  // namespace kelmora::jtagswd
