#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "debug-interface/services/debuggee.h"

namespace kelmora::mendo {

constexpr size_t kMaxCells = 5;

/// What makes a cell break.
struct CellSetting {
    uint8_t condition = 0;
    uint32_t bk1 = 0xFFFFFF;
    uint32_t bk2 = 0xFFFFFF;
};
using CellSettingTable = std::array<CellSetting, kMaxCells>;

/// Everything that breakpoints and direct commands have put into the cells. A reset wipes the chip's cells, so each
/// change is remembered here as well as made in the cell's image, which reaches the chip when the core is released.
class CellSettings {
public:
    explicit CellSettings(Debuggee& debuggee) : debuggee_(debuggee) {}

    void Forget();

    /// As the cell's image has it.
    [[nodiscard]] CellSetting Current(size_t cell) const;

    /// 0 for a free cell, 1 when one breakpoint fills both comparators, else 2.
    [[nodiscard]] int ComparatorsInUse(size_t cell) const;

    void SetCondition(size_t cell, uint8_t condition);
    void SetAddress(size_t cell, Comparator comparator, uint32_t address);
    void Set(size_t cell, const CellSetting& setting);

    /// Rebuilds the images of all cells.
    void RestoreAfterReset();

    /// A break reads the images back from the chip. This makes again the changes that the running chip never got.
    void RestoreUnsent();

private:
    void NoteChange(size_t cell);
    void Restore(size_t cell);

    Debuggee& debuggee_;
    CellSettingTable settings_;
    std::array<bool, kMaxCells> unsent_{};
};

}  // namespace kelmora::mendo
