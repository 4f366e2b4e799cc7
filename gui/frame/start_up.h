#pragma once

#include <string>
#include <string_view>

namespace kelmora::gui {

class CMainFrame;
class CUmbrinDoc;

/// The program's start on its command line: the engine's options take effect first, the configuration files are
/// looked for in the program's folder, the first document connects the hardware (asking for a configuration if need
/// be), the frame shows its tabs, and the command line's project is opened as Project Open does.
void StartUp(std::string_view commandLine, const std::string& programFolder, CMainFrame& frame, CUmbrinDoc& document);

}  // namespace kelmora::gui
