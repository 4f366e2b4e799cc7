#pragma once

#include <string>

#include "platform/clock.h"
#include "plugin-jtagswd/device/device_settings.h"
#include "plugin-jtagswd/device/family_table.h"
#include "plugin-jtagswd/flash/register_access.h"

namespace kelmora::jtagswd {

/// The steps that erasing and option programming take on the registers of one bank. Each logs its own failure.
class FlashBank {
public:
    /// `suffix` tells this bank's registers from the first one's in the log.
    FlashBank(RegisterAccess target, const Chip& chip, const BankRegisters& registers, const char* suffix = "")
        : target_(target), bits_(FamilyOf(chip).status), registers_(registers), suffix_(suffix) {}

    static BankRegisters FirstOf(const DeviceSettings& device);

    [[nodiscard]] bool ReadStatus();
    [[nodiscard]] bool RequireIdle();
    [[nodiscard]] bool WriteStatus(uint32_t value) const;
    [[nodiscard]] bool WriteControl(uint32_t value) const;
    [[nodiscard]] bool WriteAddress(uint32_t address) const;
    [[nodiscard]] bool ClearFlags(const char* registerName) const;

    /// Reads the status until the bank is idle or the time is over, and fails only when it cannot be read. With
    /// `patient`, reads that fail are repeated as well.
    [[nodiscard]] bool Await(platform::Duration timeout, bool patient = false);

    // These judge the status that was read last.
    [[nodiscard]] uint32_t Status() const { return status_; }
    [[nodiscard]] bool RequireWritable() const;
    [[nodiscard]] bool RequireFinished(const std::string& failure) const;
    /// Requires the end-of-operation bit, and clears it.
    [[nodiscard]] bool AcknowledgeEnd(const std::string& failure) const;
    [[nodiscard]] bool ClearEnd() const { return WriteStatus(bits_.endOfOperation); }

private:
    RegisterAccess target_;
    StatusBits bits_;
    BankRegisters registers_;
    const char* suffix_;
    uint32_t status_ = 0;
};

}  // namespace kelmora::jtagswd
