#pragma once

#include "debug-interface/services/chip_options.h"

namespace kelmora::mendo {

/// The user's changes to the MCU options. Between Begin and End they are only collected; otherwise each is applied at
/// once. A change of the read-out protection needs an acknowledged End.
class OptionSession {
public:
    OptionSession(Debuggee& debuggee, ChipOptions& chip, cDmOptionSet& dmOptions, cTmu& tmu, RunControl& run)
        : debuggee_(debuggee), chip_(chip), dmOptions_(dmOptions), tmu_(tmu), run_(run) {}

    /// One line for each option that is not hidden: its name and, after a colon, the offered values or the current one.
    bool List(std::string& text) const;
    bool Show(std::string& text);

    bool Set(const std::string& name, const std::string& value);
    bool Begin() { return SetApplyAtOnce(false); }
    bool End(bool acknowledged) { return SetApplyAtOnce(true) && Apply(acknowledged); }
    /// A new configuration ends a session that the last one began and never ended: what it collected was never
    /// written, and the next change is applied at once again.
    void Forget() {
        applyAtOnce_ = true;
        valuesAreChips_ = true;
    }

private:
    bool SetApplyAtOnce(bool atOnce);
    bool Apply(bool acknowledged);
    /// `lifting` when the values would remove the protection that the chip holds, which erases it.
    bool ConfirmProtectionChange(bool protecting, bool lifting, bool acknowledged);
    bool ReadBack(bool programmed);

    Debuggee& debuggee_;
    ChipOptions& chip_;
    cDmOptionSet& dmOptions_;
    cTmu& tmu_;
    RunControl& run_;
    bool applyAtOnce_ = true;
    bool valuesAreChips_ = true;
};

}  // namespace kelmora::mendo
