#pragma once

#include <array>
#include <cstdio>

#include "debug-interface/services/debuggee.h"

namespace kelmora::mendo {

/// Temporary memory unprotection: lifts the read-out protection until the next reset, with the user's keys.
class cTmu {
public:
    explicit cTmu(Debuggee& debuggee) : debuggee_(debuggee) {}

    [[nodiscard]] bool IsAvailable() const { return debuggee_.Mcu().tmuCtrlAddr != 0; }
    [[nodiscard]] bool HasRemovedProtection() const { return removed_; }

    bool IsRopOn(bool& on);

    /// Also true when there is nothing to do, or no key file to do it with.
    bool Unlock();

    /// Reports an Unlock that left the protection on. Always false.
    static bool FailStillProtected();

private:
    using Keys = std::array<uint8_t, 8>;

    static bool ReadKeyFile(std::FILE* file, Keys& keys);
    bool StartSlowClock();
    bool PresentKeys(const Keys& keys);

    Debuggee& debuggee_;
    bool removed_ = false;
};

}  // namespace kelmora::mendo
