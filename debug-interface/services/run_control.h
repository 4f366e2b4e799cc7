#pragma once

#include "debug-interface/services/cell_settings.h"
#include "debug-interface/services/dm_options.h"
#include "debug-interface/services/tmu.h"
#include "debug-interface/services/write_protection.h"

namespace kelmora::mendo {

/// Resets, runs, steps and stops the core, and keeps the application's state across each break.
class RunControl final : public UserContextKeeper {
public:
    enum class Action { None, Reset, Continue, Step, Stop };

    RunControl(Debuggee& debuggee, CellSettings& settings, WriteProtection& protection, cTmu& tmu,
               cDmOptionSet& dmOptions)
        : debuggee_(debuggee), settings_(settings), protection_(protection), tmu_(tmu), dmOptions_(dmOptions) {}

    [[nodiscard]] Action LastAction() const { return lastAction_; }

    bool SendChipReset(ResetMode mode);

    /// Makes the chip fit for debugging again after a reset, whoever has caused it.
    bool AfterReset(ResetMode mode);

    bool Continue();
    bool Step();
    bool Stop();

    bool SaveUserContext() override;
    bool RestoreUserContext() override;
    void KeepStopped() override;

private:
    bool LiftReadOutProtection();
    bool ForgetStall();

    Debuggee& debuggee_;
    CellSettings& settings_;
    WriteProtection& protection_;
    cTmu& tmu_;
    cDmOptionSet& dmOptions_;
    Action lastAction_ = Action::None;
};

}  // namespace kelmora::mendo
