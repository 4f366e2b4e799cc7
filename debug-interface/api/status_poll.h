#pragma once

#include "debug-interface/api/session_setup.h"

namespace kelmora::mendo {

/// Tells the debugger whether the core runs and why it has stopped. A reset of the application's own is no stop: the
/// chip is prepared again and the last continue or step is resumed.
class StatusPoll {
public:
    StatusPoll(Services& services, SessionSetup& setup)
        : services_(services), debuggee_(services.debuggee), setup_(setup) {}

    bool GetStatus(di_exec_status_t& status);

private:
    bool DescribeStall(const CoreStatus& core, di_exec_status_t& status);
    void DescribeComparatorHit(size_t cell, Comparator comparator, di_exec_status_t& status);
    bool ResumeAfterReset(di_exec_status_t& status);

    Services& services_;
    Debuggee& debuggee_;
    SessionSetup& setup_;
    std::string text_;
};

}  // namespace kelmora::mendo
