#include "gui/frame/start_up.h"

#include "engine/include/tessik60.h"
#include "gui/frame/command_line.h"
#include "gui/frame/main_frame.h"
#include "gui/model/document.h"
#include "platform/paths.h"
#include "services/include/gostra60.h"

namespace kelmora::gui {

void StartUp(std::string_view commandLine, const std::string& programFolder, CMainFrame& frame, CUmbrinDoc& document) {
    const CommandLine line(commandLine);
    for (const auto& [code, value] : line.progModes) ESetProgMode(code, value);
    if (line.romMode) ESetRomDeviceMode(1);
    if (line.pathWord) CSetPathWord(line.pathWord->c_str());

    std::string folder = programFolder;
    if (!folder.empty()) {
        if (folder.back() != '/' && folder.back() != '\\')
            folder += static_cast<char>(platform::Path::preferred_separator);
        CSetWorkingDir(folder.c_str());
    }

    frame.SetDocument(document);
    document.OnNewDocument();
    frame.show();
    // A project whose files cannot all be loaded is closed again, so that no part of it is programmed.
    if (!line.project.empty()) frame.OpenProject(line.project);
    if (line.romMode) document.SetRomMode(true);
    frame.UpdateAllViews();
    frame.RefreshDeviceStatus();
}

}  // namespace kelmora::gui
