#pragma once

#include "debug-interface/services/debuggee.h"

namespace kelmora::mendo {

/// The MCU options that are bits of the registers of cell 0. A reset loses them, so they are applied after each.
class cDmOptionSet {
public:
    explicit cDmOptionSet(Debuggee& debuggee) : debuggee_(debuggee) {}

    void Forget() { registers_ = {}; }
    bool BuildDebugModuleOptions();
    bool Apply();

private:
    struct Bits {
        uint8_t mask = 0;
        uint8_t value = 0;
    };

    bool ProgramDebugModuleOptions();
    bool VerifyDebugModuleOptions();
    bool ReadRegister(uint32_t index, uint8_t& value);

    Debuggee& debuggee_;
    std::array<Bits, kDmRegisterCount> registers_;
};

}  // namespace kelmora::mendo
