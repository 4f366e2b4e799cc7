#pragma once

#include <cstdint>

#include "platform/user.h"
#include "services/messages.h"

namespace kelmora::jtagswd {

/// One operation, from its successful before step to its after step. The engine hands it the mapped addresses one by
/// one, so they may jump, and the last one that comes may lie before `last`.
class Walk {
public:
    virtual ~Walk() = default;

    /// False, with the reason shown, ends the walk for good.
    [[nodiscard]] bool Step(uint32_t address, uint32_t last, uint8_t& byte) {
        if (stopped_) return false;
        stopped_ = true;  // In case Visit throws.
        stopped_ = !Visit(address, last, byte);
        return !stopped_;
    }

    /// Does what is still to do, unless the walk has been stopped.
    [[nodiscard]] bool End() { return stopped_ || Finish(); }

protected:
    virtual bool Visit(uint32_t address, uint32_t last, uint8_t& byte) = 0;
    virtual bool Finish() { return true; }

    /// Gives the window its turn. False when the user aborts the `activity` with Escape.
    static bool PumpMessages(const char* activity) {
        if (platform::EscapePressed()) return Abort(activity);
        platform::KeepResponsive();
        return true;
    }

    static bool Abort(const char* activity) {
        ReportWarning("%s aborted", activity);
        return false;
    }

private:
    bool stopped_ = false;
};

}  // namespace kelmora::jtagswd
