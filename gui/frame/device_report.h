#pragma once

#include <vector>

namespace kelmora::gui {

class COutputEditWnd;
class CTabView;
class CUmbrinDoc;

/// Writes the report of the device-status pane: the project, the configuration, and each tab's area with its
/// ranges, files, serial number, checksum, protections and option bytes.
void WriteDeviceReport(COutputEditWnd& text, CUmbrinDoc& document, const std::vector<CTabView*>& tabs);

}  // namespace kelmora::gui
