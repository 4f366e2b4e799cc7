#pragma once

#include <span>

#include "debug-interface/services/services.h"

namespace kelmora::mendo {

/// The three steps that lead to a chip under debug: the options, the target, the MCU.
class SessionSetup {
public:
    explicit SessionSetup(Services& services) : services_(services), debuggee_(services.debuggee) {}

    bool Open(uint32_t upperVersion, uint32_t lowerVersion, int argc, const char* const* argv, di_poll_callback_t poll);
    bool InitIO();
    bool SetConfig(const char* name);
    bool Close();

    /// The die-ID check that a hot plug could not make while the core ran. Nothing, when none is pending.
    bool RunDeferredDieIdCheck();

private:
    /// How a configuration ends. A chip whose options forbid debugging stays configured, so that they can be changed.
    enum class Outcome { Configured, Deselected };

    bool TakeOption(std::string_view option, const char* value);
    bool SelectMcu(const char* name);
    bool EnterDebugMode();
    bool CheckDieId(bool& matches);
    Outcome PrepareChip();
    Outcome ReadOptionsAndReset(bool tmuUsed);

    Services& services_;
    Debuggee& debuggee_;
    LinkKind linkKind_ = LinkKind::Ombrel;
    bool keepBivo_ = false;
    bool signalTap_ = false;
    bool dieIdCheckPending_ = false;
};

}  // namespace kelmora::mendo
