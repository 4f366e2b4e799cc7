#pragma once

namespace kelmora::gui {

/// What an area context needs from the program around it.
class AreaHost {
public:
    /// The area's modified or programmed state has changed.
    virtual void RefreshDeviceStatus() = 0;
    /// While the tabs are being built, writing the image is no edit.
    [[nodiscard]] virtual bool IsBuildingTabs() const = 0;

protected:
    ~AreaHost() = default;
};

}  // namespace kelmora::gui
