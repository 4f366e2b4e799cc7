#include "debug-interface/services/cell_settings.h"

namespace kelmora::mendo {

void CellSettings::Forget() {
    settings_ = {};
    unsent_ = {};
}

CellSetting CellSettings::Current(size_t cell) const {
    const cDmRegister& image = debuggee_.cells[cell];
    return {static_cast<uint8_t>(image.Get(DmReg::Cr1) & cr1::kCondition), image.Address(Comparator::Bk1),
            image.Address(Comparator::Bk2)};
}

int CellSettings::ComparatorsInUse(size_t cell) const {
    const CellSetting setting = Current(cell);
    if (setting.condition == 0) {
        mendoTrace("ICD cell %zu: no bkpt used", cell);
        return 0;
    }
    if (setting.condition == cr1::kFetchAtEither && setting.bk1 == setting.bk2) {
        mendoTrace("ICD cell %zu: both resources used for the same bkpt", cell);
        return 1;
    }
    return 2;
}

void CellSettings::SetCondition(size_t cell, uint8_t condition) {
    settings_[cell].condition = condition;
    debuggee_.cells[cell].Put(DmReg::Cr1, condition, cr1::kCondition);
    NoteChange(cell);
}

void CellSettings::SetAddress(size_t cell, Comparator comparator, uint32_t address) {
    (comparator == Comparator::Bk1 ? settings_[cell].bk1 : settings_[cell].bk2) = address;
    debuggee_.cells[cell].SetAddress(comparator, address);
    NoteChange(cell);
}

void CellSettings::Set(size_t cell, const CellSetting& setting) {
    settings_[cell] = setting;
    Restore(cell);
    NoteChange(cell);
}

void CellSettings::RestoreAfterReset() {
    for (size_t cell = 0; cell < debuggee_.cells.Count(); ++cell) Restore(cell);
}

void CellSettings::RestoreUnsent() {
    for (size_t cell = 0; cell < debuggee_.cells.Count(); ++cell) {
        if (unsent_[cell]) Restore(cell);
    }
    unsent_ = {};
}

void CellSettings::NoteChange(size_t cell) {
    if (!debuggee_.CoreIs(RunState::Stalled)) unsent_[cell] = true;
}

void CellSettings::Restore(size_t cell) {
    cDmRegister& image = debuggee_.cells[cell];
    image.Put(DmReg::Cr1, settings_[cell].condition, cr1::kCondition);
    image.SetAddress(Comparator::Bk1, settings_[cell].bk1);
    image.SetAddress(Comparator::Bk2, settings_[cell].bk2);
}

}  // namespace kelmora::mendo
