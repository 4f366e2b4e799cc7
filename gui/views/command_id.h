#pragma once

namespace kelmora::gui {

/// Every command of the program, whether it comes from a menu, a key or the tool bar.
enum class CommandId {
    AreaFileOpen = 32776,
    AreaFileSave = 32808,
    AreaFileSaveAs = 32809,
    RamExec = 32795,
    RecentFileFirst = 57649,
    RecentFileLast = 57652,
    AppExit = 57665,

    EditGoTo = 32823,
    EditSearch = 32830,
    EditCopy = 57634,
    EditFillArea = 32796,
    EditPreferences = 32789,
    EditInsert = 32811,
    EditClear = 57632,
    EditClearAll = 57633,
    EditCut = 57635,
    EditUndo = 57643,

    ProjectNew = 32822,
    ProjectOpen = 32784,
    ProjectSave = 32801,
    ProjectEdit = 32820,
    ProjectClose = 32781,
    RecentProjectFirst = 57621,
    RecentProjectLast = 57624,
    FileNew = 57600,
    FileSave = 57603,

    Configure = 32778,
    DeviceCombo = 105,

    ReadCurrent = 32805,
    ReadRange = 32813,
    ReadAll = 32782,
    ProgramCurrent = 32806,
    ProgramRange = 32814,
    ProgramAll = 32786,
    VerifyCurrent = 32807,
    VerifyRange = 32815,
    VerifyAll = 32790,
    EraseCurrent = 32829,
    EraseRange = 32771,
    EraseAll = 32798,
    BlankCheckCurrent = 32777,
    BlankCheckRange = 32773,

    ViewToolBar = 59392,
    ViewStatusBar = 59393,
    ViewDeviceStatus = 32793,
    ViewOutput = 32791,
    ViewFlashSector = 32000,
    RefreshStatus = 32794,

    HelpIndex = 57666,
    HelpUsing = 57668,
    AppAbout = 57664,
};

/// The length of each of the two recent lists.
constexpr int kRecentCount = 4;

/// The command of entry `index` in the recent list that begins at `first`.
[[nodiscard]] constexpr CommandId RecentCommand(CommandId first, int index) {
    return static_cast<CommandId>(static_cast<int>(first) + index);
}

}  // namespace kelmora::gui
