#pragma once

#include <string>

class QMainWindow;

namespace kelmora::gui {

/// What the tabs need from the main frame.
class TabHost {
public:
    /// The window that docks the sector bars and owns the search dialog. The wait cursor is the application's.
    virtual QMainWindow& Window() = 0;

    /// The operation bracket; the bar is red unless `green`.
    virtual void BeginOperation(bool green) = 0;
    virtual void EndOperation() = 0;
    virtual void SetAborted() = 0;
    virtual void SetWorkDone() = 0;

    virtual void RefreshDeviceStatus() = 0;
    /// Calls `OnUpdate` of every tab.
    virtual void UpdateAllViews() = 0;

    virtual void AddRecentFile(const std::string& path) = 0;
    /// Empty, after telling the user, when the file is gone.
    virtual std::string GetRecentFilePath(int index) = 0;

    /// A project with the secure flag is open, and was opened from its file.
    [[nodiscard]] virtual bool IsSecureMode() const = 0;
    /// The tabs are being made; sector bars stay where they are meanwhile.
    [[nodiscard]] virtual bool IsBuildingTabs() const = 0;

    /// The one search dialog, shown for the current tab.
    virtual void ShowSearchDialog() = 0;

protected:
    ~TabHost() = default;
};

}  // namespace kelmora::gui
