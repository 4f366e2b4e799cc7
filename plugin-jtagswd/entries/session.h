#pragma once

#include <string>

#include "engine/include/plugin_interface.h"
#include "plugin-jtagswd/entries/protection_dialog.h"
#include "plugin-jtagswd/flash/target.h"

namespace kelmora::jtagswd {

/// What the engine has selected, and the ground that all operations share. Failures are shown to the user.
class Session {
public:
    Target target;
    ProtectionDialog dialog;
    bool romDeviceMode = false;

    [[nodiscard]] bool SetHard(const std::string& hardware, const std::string& protocol);
    [[nodiscard]] bool SetDevice(const std::string& name);
    [[nodiscard]] bool SetPreferences(int mask, int on);

    /// Opens the tool, halts the chip, checks that it is the selected one and reads its protection.
    [[nodiscard]] bool InitDevice();
    /// Whether the last InitDevice found some other chip, which is then best left alone.
    [[nodiscard]] bool HasWrongDevice() const { return wrongDevice_; }

    /// InitDevice for an operation that only looks, which a read-protected chip refuses.
    [[nodiscard]] bool InitForReading();
    [[nodiscard]] bool AllowsAccessTo(uint8_t memType) const;

    /// Warns, with `activity` such as "Erasing (with Psize=32 bits)", if the supply may be too low for it.
    void WarnOfUnknownVoltage(const char* activity) const;

private:
    static constexpr int kProtectionWarnings = 1;

    bool OpenTool();
    [[nodiscard]] std::string ConnectionAdvice() const;
    bool CheckDeviceId();
    bool ReadProtection();

    int preferences_ = kProtectionWarnings;
    bool wrongDevice_ = false;
};

/// Tells the user that read protection forbids the operation. Returns false.
bool RefuseProtectedDevice();

}  // namespace kelmora::jtagswd
