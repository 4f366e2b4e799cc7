#pragma once

#include <QPointer>
#include <QTabWidget>
#include <map>
#include <memory>

#include "gui/frame/frame_window.h"
#include "gui/frame/recent_list.h"
#include "gui/model/document.h"
#include "gui/model/document_frame.h"
#include "gui/views/tab_host.h"

namespace kelmora::gui {

class CSearchDlg;
class CTabView;

/// The program's window: the tabs of the device's areas around the document, and the commands of the frame.
class CMainFrame : public FrameWindow, public DocumentFrame, public DocumentUser, public TabHost {
    Q_OBJECT

public:
    CMainFrame();
    ~CMainFrame() override;

    /// Before the document's first reset.
    void SetDocument(CUmbrinDoc& document);

    /// Opens a project as Project Open does; the command line's project comes this way.
    bool OpenProject(const std::string& path);

    [[nodiscard]] QTabWidget& Tabs() const { return *tabs_; }
    [[nodiscard]] std::vector<CTabView*> TabViews() const;
    [[nodiscard]] CTabView* CurrentTab() const;
    [[nodiscard]] bool IsOpenedFromFile() const { return openedFromFile_; }
    [[nodiscard]] bool IsWorkDone() const { return workDone_; }

    /// Runs one command on every tab that takes part; the first failure ends it.
    int RunOnAllTabs(CommandId id);
    [[nodiscard]] bool AnyTabHandles(CommandId id) const;

    /// Offers to reload the program files that another program has changed, once no operation runs.
    void CheckFilesChanged();

    /// The title text after the program's name.
    [[nodiscard]] QString TitleText() const;

    // DocumentFrame.
    void BeginOperation(bool green) override;
    void EndOperation() override;
    [[nodiscard]] bool IsAborted() const override { return aborted_; }
    [[nodiscard]] bool IsBuildingTabs() const override { return buildingTabs_; }
    void ClearTabs() override;
    void BuildTabs() override;
    [[nodiscard]] bool AnyTabModified() const override;
    void SaveTabSettings() override;
    [[nodiscard]] bool WillProgram(int key, uint32_t first, uint32_t last) const override;

    // DocumentUser.
    Answer Ask(const std::string& text, Question kind) override;
    void Tell(const std::string& text) override;
    std::optional<HardwareChoice> ChooseConfiguration(const HardwareChoice& preset, bool projectOpen) override;
    std::optional<ProjectEdition> EditProject(const ProjectEdition& preset) override;
    std::optional<Preferences> EditPreferences(const Preferences& preset) override;
    std::optional<std::string> ChooseNewProjectPath() override;

    // TabHost.
    QMainWindow& Window() override { return *this; }
    void SetAborted() override { aborted_ = true; }
    void SetWorkDone() override { workDone_ = true; }
    void RefreshDeviceStatus() override;
    void UpdateAllViews() override;
    void AddRecentFile(const std::string& path) override;
    std::string GetRecentFilePath(int index) override;
    [[nodiscard]] bool IsSecureMode() const override;
    void ShowSearchDialog() override;

protected:
    CommandRoute Route() override;
    void UpdateCommands() override;
    [[nodiscard]] bool ErrorsPopUp() const override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void DefineCommands();
    /// Keeps the window within the screen, and widens it as far as the screen allows until the current dump shows
    /// whole lines.
    void FitToDumpLine();
    void OnProgramAll();
    void OnConfigure();
    void OnDeviceComboChange(const QString& text);
    void RefillDeviceCombo();
    void OnProjectOpen();
    void OnRecentProject(int index);
    void OnRamExec();
    /// After a failed reload the project is closed and left out of the recent list.
    void AfterProjectOpened(bool reloaded, const QString& path);
    void UpdateTitle();
    [[nodiscard]] bool ProjectFlag(int flag) const;

    /// Null once the document is gone, should it go first.
    QPointer<CUmbrinDoc> document_;
    QTabWidget* tabs_;
    CSearchDlg* search_;
    RecentList recentFiles_{"MRU List", "File"};
    RecentList recentProjects_{"Recent Project List", "Project"};
    bool buildingTabs_ = true;
    bool aborted_ = false;
    bool workDone_ = false;
    bool openedFromFile_ = false;
    bool filesCheckWaits_ = false;
    bool fittedToDump_ = false;
    bool closing_ = false;
    QString ramExecFolder_;
};

}  // namespace kelmora::gui
