#pragma once

#include "debug-interface/services/debug_vectors.h"
#include "debug-interface/services/option_bytes.h"
#include "debug-interface/services/run_control.h"

namespace kelmora::mendo {

enum class Compatibility { Compatible, Incompatible, Protected };

/// Moves the MCU's options between their selected values and the chip, and judges whether they allow debugging.
class ChipOptions {
public:
    ChipOptions(Debuggee& debuggee, MappedMemory& memory, cDebugVectors& vectors, cTmu& tmu, RunControl& run);

    /// Starts afresh, for the MCU that is selected now.
    void Forget();

    /// The verdict on what the chip holds.
    [[nodiscard]] Compatibility Mark() const { return mark_; }
    [[nodiscard]] bool HasActiveProtection() const { return optionBytes_.HasActiveProtection(); }

    // These record an error, and are always false.
    bool RefuseProtectedChip();
    bool WarnOfProtection() const;

    /// Judges the selected values. False, with an error, when one of them forbids debugging.
    bool CheckOptionCompatibility(Compatibility& result, bool tmuUsed);

    /// Options that forbid debugging, or a pair that is not complemented, leave an error and the mark, but are no
    /// failure: the chip stays configured so that its options can be written again.
    bool ReadOptionsFromChip(bool tmuUsed);

    /// Reads the option bytes, and then the ENGI bytes, where that has not been done; `keepChosen` keeps the values
    /// that the user has chosen meanwhile. `unread` when the chip hides them or holds a broken pair.
    bool AdoptUnreadOptions(bool& unread, bool keepChosen = true);

    /// Whether writing the selected values would remove a read-out protection that the chip holds now, which erases
    /// it. A chip that hides its options holds one.
    bool WouldLiftProtection(bool& lifting);

    /// Whether what the chip answers is what it holds: not after an entry into test mode that failed, until the chip
    /// says that its debug module is ours.
    bool IsInReach(bool& inReach);

    // These program only when the chip differs.
    bool ProgramOptionBytes(bool& programmed);
    bool CheckEngiBytes(bool& programmed);

private:
    /// Records the error, and leaves the chip unprepared for debugging.
    void RefuseBrokenOptions();

    Debuggee& debuggee_;
    cDebugVectors& vectors_;
    RunControl& run_;
    cOptionByteSet optionBytes_;
    cOptionByteSet engiBytes_;
    Compatibility mark_ = Compatibility::Compatible;
    bool outOfReach_ = false;
};

}  // namespace kelmora::mendo
