#pragma once

#include <functional>

#include "gui/model/area_set.h"
#include "gui/model/document_frame.h"
#include "gui/model/settings.h"

namespace kelmora::gui {

/// Program for all tabs as a production line runs it: the project's serial number goes into the image before each
/// device and is advanced after it, the option areas are unlocked first when the project asks, and the user may start
/// a new cycle for the next device.
class CProductionCycle {
public:
    /// The window and the user as the document has them now; either may be null.
    struct Links {
        DocumentFrame* frame = nullptr;
        DocumentUser* user = nullptr;
        /// The image was written.
        std::function<void()> imageChanged;
        /// The serial number or the areas' state changed.
        std::function<void()> statusChanged;
    };

    CProductionCycle(CPrjSettings& settings, const CAreaSet& areas, Links links);

    /// `programAllTabs` runs the program command on every tab and sets the frame's run flags. Outside a project
    /// there is no numbering, unlocking or repetition.
    void Run(bool projectOpen, const std::function<void()>& programAllTabs);

    /// Writes the serial number into the image; with `report`, false after an error message when it cannot be
    /// written whole where the cycle will program it.
    bool WriteSerialNumber(bool report);
    void AdvanceSerialNumber();
    /// Programs the default option bytes of every option area, in a bracket, then puts the image back.
    void UnlockProtection();

private:
    CPrjSettings& settings_;
    const CAreaSet& areas_;
    Links links_;
};

}  // namespace kelmora::gui
