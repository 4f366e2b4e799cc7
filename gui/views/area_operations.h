#pragma once

#include <cstdint>
#include <string>

namespace kelmora::gui {

class CAreaContext;
class CAreaFileList;
class CUmbrinDoc;
class TabHost;

// Every device operation and file transfer of a tab runs through one of these: each opens the frame's operation
// bracket, runs the area's operation and marks the run as failed (`SetAborted`) or as having done work
// (`SetWorkDone`). Start 0 with end 0xFFFFFFFF is the whole area. A missing context fails the run.

bool RunAreaRead(TabHost& host, CUmbrinDoc& document, int key, CAreaContext* context, uint32_t start, uint32_t end);
/// Verifies afterwards, in a bracket of its own, when the preferences ask for it.
bool RunAreaProgram(TabHost& host, CUmbrinDoc& document, CAreaContext* context, uint32_t start, uint32_t end);
bool RunAreaVerify(TabHost& host, CAreaContext* context, uint32_t start, uint32_t end);
/// Fails the run when the area cannot be blank checked, or erased.
bool RunAreaBlankCheck(TabHost& host, CAreaContext* context, uint32_t start, uint32_t end);
bool RunAreaErase(TabHost& host, CAreaContext* context, uint32_t start, uint32_t end);
/// With `clearFirst` the image is made blank first; a load that fails leaves it as it was.
bool RunAreaLoad(TabHost& host, CUmbrinDoc& document, int key, CAreaContext* context, const std::string& path,
                 bool clearFirst);
bool RunAreaSave(TabHost& host, CAreaContext* context, CAreaFileList* files, const std::string& path);

}  // namespace kelmora::gui
