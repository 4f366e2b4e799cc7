#include "debug-interface/services/dm_options.h"

#include "debug-interface/target/link_access.h"

namespace kelmora::mendo {

bool cDmOptionSet::BuildDebugModuleOptions() {
    if (debuggee_.cells.Count() == 0) return true;
    for (const cMCUOptionT& option : debuggee_.options) {
        if (option.Type() != OptionType::DebugModule) continue;
        const auto action = option.CurrentAction();
        if (!action) return false;
        if (action->byte >= registers_.size()) {
            return Fail(Error::OptionAction, "Bad action parameter in option %s: DM reg %u does not exist",
                        option.Name().c_str(), action->byte);
        }
        Bits& bits = registers_[action->byte];
        bits.mask |= action->mask;
        bits.value = MergeBits(bits.value, action->value, action->mask);
    }
    for (size_t index = 0; index < registers_.size(); ++index) {
        const Bits& bits = registers_[index];
        if (bits.mask) mendoTrace("Options in DM reg %zu: bitMask=0x%02x, value=0x%02x", index, bits.mask, bits.value);
    }
    return true;
}

bool cDmOptionSet::Apply() {
    return debuggee_.cells.Count() == 0 || (ProgramDebugModuleOptions() && VerifyDebugModuleOptions());
}

bool cDmOptionSet::ProgramDebugModuleOptions() {
    mendoTrace("ProgramDebugModuleOptions");
    cDmRegister& cell = debuggee_.cells.Control();
    for (uint32_t index = 0; index < registers_.size(); ++index) {
        const Bits& bits = registers_[index];
        if (!bits.mask) continue;
        cell.Put(static_cast<DmReg>(index), bits.value, bits.mask);
        uint8_t value = 0;
        if (!ReadRegister(index, value)) return false;
        if (!WriteByte(debuggee_.target->Link(), cell.Base() + index, MergeBits(value, bits.value, bits.mask))) {
            return Traced("Error while writing DM reg %u for DM option", index);
        }
    }
    return true;
}

bool cDmOptionSet::VerifyDebugModuleOptions() {
    mendoTrace("VerifyDebugModuleOptions");
    bool same = true;
    for (uint32_t index = 0; index < registers_.size(); ++index) {
        const Bits& bits = registers_[index];
        if (!bits.mask) continue;
        uint8_t value = 0;
        if (!ReadRegister(index, value)) return false;
        if ((value & bits.mask) != bits.value) {
            same = Traced("DM register %u option value (0x%02x) different from expected (0x%02x)", index,
                          value & bits.mask, bits.value);
        }
    }
    return same || Fail(Error::DebugOptionsBadlyProgrammed);
}

bool cDmOptionSet::ReadRegister(uint32_t index, uint8_t& value) {
    return ReadByte(debuggee_.target->Link(), debuggee_.cells.Control().Base() + index, value)
        || Traced("Error while getting DM reg %u for DM option", index);
}

}  // namespace kelmora::mendo
