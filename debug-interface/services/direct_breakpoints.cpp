#include "debug-interface/services/direct_breakpoints.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kelmora::mendo {

std::optional<uint32_t> DirectBreakpoints::Read(size_t cell, const std::string& name) const {
    if (debuggee_.IgnoresInHotPlug("mendoDirectReadIcdReg")) return 0;
    if (!RequireRegister("mendoDirectReadIcdReg", cell, name)) return std::nullopt;

    const CellSetting setting = settings_.Current(cell);
    uint32_t value = setting.condition;
    if (name != "CR") value = name == "BK1" ? setting.bk1 : setting.bk2;
    mendoTrace("Reading register %s (DM cell %zu), value =0x%06x", name.c_str(), cell, value);
    return value;
}

bool DirectBreakpoints::Write(size_t cell, const std::string& name, uint32_t value) {
    if (debuggee_.IgnoresInHotPlug("mendoDirectWriteIcdReg")) return true;
    if (!RequireRegister("mendoDirectWriteIcdReg", cell, name) || !debuggee_.RequireLinkNotClosed()) return false;

    const int before = settings_.ComparatorsInUse(cell);
    const bool written = name == "CR" ? WriteCondition(cell, value)
                                      : WriteComparator(cell, name == "BK1" ? Comparator::Bk1 : Comparator::Bk2, value);
    if (!written) return Traced("Failed setting bkpt on the fly");
    Account(before, settings_.ComparatorsInUse(cell));
    mendoTrace("Writing register %s (DM cell %zu), value =0x%06x", name.c_str(), cell, value);
    return true;
}

bool DirectBreakpoints::Enable() {
    if (!debuggee_.RequireMcu("mendoAccessIcdCellImage") || !debuggee_.RequireLinkNotClosed()) return false;
    for (size_t cell = 0; cell < debuggee_.cells.Count(); ++cell) {
        if (direct_[cell].condition != 0) settings_.Set(cell, direct_[cell]);
    }
    const int resumed = std::exchange(suspended_, 0);
    held_ += resumed;
    callbacks_.NotifyExternBreakpoint(DI_COMPARATOR_TAKEN, resumed);
    return true;
}

bool DirectBreakpoints::Disable() {
    if (!debuggee_.RequireMcu("mendoIcdBkptClearSpecial") || !debuggee_.RequireLinkNotClosed()) return false;
    for (size_t cell = 0; cell < debuggee_.cells.Count(); ++cell) {
        if (direct_[cell].condition == 0) continue;
        mendoTrace("Free cell %zu", cell);
        settings_.SetCondition(cell, 0);

        const CellSetting setting = settings_.Current(cell);
        const int freed = setting.bk1 == setting.bk2 ? 1 : 2;
        if (held_ < freed) {
            return Fail(Error::InconsistentBreakpoints, "Unexpected number of direct breakpoints: %d", held_);
        }
        held_ -= freed;
        suspended_ += freed;
        callbacks_.NotifyExternBreakpoint(DI_COMPARATOR_FREED, freed);
    }
    return true;
}

bool DirectBreakpoints::RequireRegister(const char* operation, size_t cell, const std::string& name) const {
    if (!debuggee_.RequireMcu(operation)) return false;
    if (cell >= debuggee_.cells.Count()) return Fail(Error::BadParameters, "No DM cell %zu in %s", cell, operation);
    return name == "CR" || name == "BK1" || name == "BK2"
        || Fail(Error::BadParameters, "Unknown register name in %s: %s", operation, name.c_str());
}

bool DirectBreakpoints::WriteCondition(size_t cell, uint32_t value) {
    direct_[cell].condition = value & cr1::kCondition;
    settings_.SetCondition(cell, direct_[cell].condition);
    return !debuggee_.CoreIs(RunState::Running)
        || debuggee_.cells[cell].UpdateChipRegister(debuggee_.target->Link(), DmReg::Cr1);
}

bool DirectBreakpoints::WriteComparator(size_t cell, Comparator comparator, uint32_t address) {
    (comparator == Comparator::Bk1 ? direct_[cell].bk1 : direct_[cell].bk2) = address;
    settings_.SetAddress(cell, comparator, address);
    return !debuggee_.CoreIs(RunState::Running)
        || debuggee_.cells[cell].UpdateChipComparator(debuggee_.target->Link(), comparator);
}

void DirectBreakpoints::Account(int before, int after) {
    if (after == before) return;
    const int count = std::abs(after - before);
    const char* taking = before == 0 ? "using" : "adding";
    mendoTrace("Direct command: %s %d hardware resource%s", after > before ? taking : "freeing", count,
               count > 1 ? "s" : "");
    held_ = std::max(held_ + after - before, 0);  // The freed ones may have been the debugger's.
    callbacks_.NotifyExternBreakpoint(after > before ? DI_COMPARATOR_TAKEN : DI_COMPARATOR_FREED, count);
}

}  // namespace kelmora::mendo
