#include "gui/frame/command_table.h"

#include <array>

namespace kelmora::gui {
namespace {

using enum CommandId;

constexpr char kRange[] = "Address &Range...";
constexpr char kAllTabs[] = "-&All tabs (on active sectors if any)";

constexpr Command kCommands[] = {
    {AreaFileOpen, Menu::File, "&Open...\tCtrl+O", "Ctrl+O", "Open an existing file", "Open a file"},
    {AreaFileSave, Menu::File, "-&Save\tCtrl+S", "", "Save contents of the current area in a file", "Save file"},
    {AreaFileSaveAs, Menu::File, "Save &As...", "", "Save contents of the current area as a new file"},
    {RamExec, Menu::File, "-&Ram Exec\tCtrl+F5", "Ctrl+F5", "Execute in RAM an existing file", "Execute a file in RAM"},
    {RecentFileFirst, Menu::File, "-Recent File", "", "Open this file"},
    {AppExit, Menu::File, "-E&xit", "", "Quit the application; prompts to save documents"},

    {EditGoTo, Menu::Edit, "&Go to...\tCtrl+G", "Ctrl+G", "Jumps to the specified address"},
    {EditSearch, Menu::Edit, "-&Search...\tCtrl+H", "Ctrl+H", "Search ASCII/HEX byte(s) in current area"},
    {EditCopy, Menu::Edit, "-&Copy All", "Ctrl+C", "Copy the selection and put it on the Clipboard", "Copy"},
    {EditFillArea, Menu::Edit, "-&Fill area...\tCtrl+F", "Ctrl+F", "Fill current area with a user-specified value",
     "Fill current area"},
    {EditPreferences, Menu::Edit, "-&Preferences ...", "", "Change general settings", "Change general settings"},

    {ProjectNew, Menu::Project, "New...", "", "Create a new project including files for all areas."},
    {ProjectOpen, Menu::Project, "Open...", "", "Open an existing project including files for each area", "Open"},
    {ProjectSave, Menu::Project, "&Save", "", "Save the current project"},
    {ProjectEdit, Menu::Project, "Edit...", "", "Edit and change the project settings"},
    {ProjectClose, Menu::Project, "Close", "", "Close the active document", "Close"},
    {RecentProjectFirst, Menu::Project, "-Recent Project", "", "Open this project"},

    {Configure, Menu::Configure, "&Configure Kelmora", "", "Choose the connected hardware and configure it",
     "Configure Kelmora"},

    {ReadCurrent, Menu::Read, "&Current tab\tCtrl+R", "Ctrl+R", "Read the current tab or active sectors from device",
     "Read current tab or active sectors"},
    {ReadRange, Menu::Read, kRange, "", "Read an address range from device", "Read address range"},
    {ReadAll, Menu::Read, kAllTabs, "", "Read all tabs (on active sectors if any)",
     "Read all tabs (on active sectors if any)"},

    {ProgramCurrent, Menu::Program, "&Current tab\tCtrl+P", "Ctrl+P", "Program the current tab or active sectors",
     "Program current tab or active sectors"},
    {ProgramRange, Menu::Program, kRange, "", "Program an address range", "Program address range"},
    {ProgramAll, Menu::Program, kAllTabs, "", "Program all tabs (on active sectors if any)",
     "Program all tabs (on active sectors if any)"},

    {VerifyCurrent, Menu::Verify, "&Current tab\tCtrl+V", "Ctrl+V",
     "Verify that current tab or active sectors matches the device contents", "Verify current tab or active sectors"},
    {VerifyRange, Menu::Verify, kRange, "", "Verify that an address range matches the device contents",
     "Verify address range"},
    {VerifyAll, Menu::Verify, kAllTabs, "",
     "Verify that all tabs (on active sectors if any)  match the device contents",
     "Verify all tabs (on active sectors if any)"},

    {EraseCurrent, Menu::Erase, "&Current tab\tCtrl+E", "Ctrl+E", "Erase the current tab or active sectors",
     "Erase current tab or active sectors)"},
    {EraseAll, Menu::Erase, "-&All tabs", "", "Erase all areas in the device", "Erase all areas"},

    {BlankCheckCurrent, Menu::BlankCheck, "&Current tab\tCtrl+B", "Ctrl+B", "Blank check current tab or active sectors",
     "Blank check current tab or active sectors"},

    {ViewToolBar, Menu::View, "&Toolbar", "", "Show or hide the toolbar"},
    {ViewStatusBar, Menu::View, "&Status Bar", "", "Show or hide the status bar"},
    {ViewDeviceStatus, Menu::View, "-&Device Status", "", "Show or hide the device status window",
     "Toggle device status window"},
    {ViewOutput, Menu::View, "-&Output", "", "Show or hide the output window", "Toggle output window"},
    {ViewFlashSector, Menu::View, "&Flash Sector", "", "Show or hide the flash sector window",
     "Toggle flash sector window"},

    {HelpIndex, Menu::Help, "Index", "", "List Help topics"},
    {HelpUsing, Menu::Help, "Using Help", "", "Display instructions about how to use help"},
    {AppAbout, Menu::Help, "-About...", "", "Display program information, version number and copyright"},

    {FileNew, Menu::None, "", "Ctrl+N"},
    {FileSave, Menu::None, "", "Ctrl+S"},
    {EditCut, Menu::None, "", "Ctrl+X"},
    {EraseRange, Menu::None, "", "", "Erase current area or selected sector ", "Erase current area"},
    {BlankCheckRange, Menu::None, "", "", "Blank check current area range", "Blanck check range"},
    {RefreshStatus, Menu::None, "", "", "Refresh the Device Status Window", "Refresh"},
};

constexpr CommandId kToolBar[] = {
    AreaFileSave,      AreaFileOpen, kSeparator,  RamExec,    kSeparator,   EditCopy,       EditFillArea,
    kSeparator,        Configure,    DeviceCombo, kSeparator, ReadCurrent,  ProgramCurrent, VerifyCurrent,
    BlankCheckCurrent, EraseCurrent, kSeparator,  ReadRange,  ProgramRange, VerifyRange,    kSeparator,
    ReadAll,           ProgramAll,   VerifyAll,   EraseAll,
};

}  // namespace

std::span<const Command> Commands() {
    return kCommands;
}

const char* MenuTitle(Menu menu) {
    constexpr std::array kTitles{"",         "&File",   "&Edit",  "Pr&oject",     "&Configure", "&Read",
                                 "&Program", "&Verify", "Er&ase", "&Blank-Check", "V&iew",      "&Help"};
    return kTitles[static_cast<size_t>(menu)];
}

const char* PromptOf(CommandId id) {
    for (const Command& command : kCommands) {
        if (command.id == id) return command.prompt;
    }
    return "";
}

std::span<const CommandId> ToolBarEntries() {
    return kToolBar;
}

}  // namespace kelmora::gui
