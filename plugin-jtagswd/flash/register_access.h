#pragma once

#include <string>

#include "common/error_log.h"
#include "plugin-jtagswd/probe/probe_link.h"

namespace kelmora::jtagswd {

/// Puts a text in the error log. Returns false, so that a check reads `condition || LogFailure(...)`.
inline bool LogFailure(const std::string& text) {
    ErrorLog().Print("%s", text.c_str());
    return false;
}

inline bool Check(ProbeResultCode result, const std::string& failure) {
    return Succeeded(result) || LogFailure(failure);
}

/// The target's registers, for sequences in which each step carries the text that its failure leaves in the log.
class RegisterAccess {
public:
    explicit RegisterAccess(cProbeLink& link) : link_(link) {}

    [[nodiscard]] bool Read(uint32_t address, uint32_t& value, const std::string& failure) const {
        return Check(link_.ReadWord(address, value), failure);
    }
    [[nodiscard]] bool Write(uint32_t address, uint32_t value, const std::string& failure) const {
        return Check(link_.WriteWord(address, value), failure);
    }
    /// For a write whose answer means nothing: its failure leaves no text in the log.
    void WriteRegardless(uint32_t address, uint32_t value) const { static_cast<void>(link_.WriteWord(address, value)); }
    /// Skips a register that the device lacks.
    [[nodiscard]] bool WriteIfPresent(uint32_t address, uint32_t value, const std::string& failure) const {
        return address == 0 || Write(address, value, failure);
    }

private:
    cProbeLink& link_;
};

}  // namespace kelmora::jtagswd
