#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/model/area_context.h"
#include "gui/model/area_file_list.h"
#include "gui/model/area_set.h"
#include "gui/model/config_queries.h"
#include "gui/model/document_frame.h"
#include "gui/model/project_file.h"
#include "gui/model/settings.h"
#include "gui/model/strategy.h"

namespace kelmora::gui {

/// The one document of the program. It ties together the hardware configuration, the settings, the device's memory
/// areas and the project file (".kmj"), and decides what each change means for the others. Without a project, the
/// configuration comes from and goes to the registry profile.
class CUmbrinDoc : public QObject, public AreaHost {
    Q_OBJECT

public:
    /// The frame and the user may be set later; until then there is no bracket, no tab and every question is No.
    explicit CUmbrinDoc(DocumentFrame* frame = nullptr, DocumentUser* user = nullptr, QObject* parent = nullptr);
    ~CUmbrinDoc() override;

    /// The one document, or null while there is none.
    [[nodiscard]] static CUmbrinDoc* GetDoc();

    void SetFrame(DocumentFrame* frame) { frame_ = frame; }
    void SetUser(DocumentUser* user) { user_ = user; }

    // The configuration; the device and the demo choice are asked for most.
    [[nodiscard]] const HardwareChoice& GetChoice() const { return choice_; }
    [[nodiscard]] const std::string& GetDevice() const { return choice_.device; }
    [[nodiscard]] bool IsDemo() const { return choice_.demo; }
    /// Taken by the next new document; Configure sets it from the dialog's choice.
    void SetDemo(bool demo) { choice_.demo = demo; }
    [[nodiscard]] bool IsRomMode() const { return romMode_; }
    void SetRomMode(bool on);
    [[nodiscard]] bool IsRamExecAvailable() const { return ramExecAvailable_; }
    [[nodiscard]] bool IsEraseAllAvailable() const { return eraseAllAvailable_; }
    [[nodiscard]] bool IsConfigurationChanged() const { return configurationChanged_; }
    /// The hardware was connected by the last configuration.
    [[nodiscard]] bool IsConnected() const { return connected_; }

    [[nodiscard]] CDefaultSettings& Defaults() { return defaults_; }
    [[nodiscard]] CPrjSettings& ProjectSettings() { return projectSettings_; }

    // The project.
    [[nodiscard]] bool IsProjectOpen() const { return project_.IsOpen(); }
    /// The project file, or "Untitled".
    [[nodiscard]] const std::string& GetPathName() const { return project_.GetPathName(); }
    /// The file name of the project.
    [[nodiscard]] std::string GetTitle() const { return project_.GetTitle(); }
    /// The project file while a project is open, else the registry profile, set to the section. The same two
    /// objects are handed out each time.
    [[nodiscard]] CStrategyBase* GetStrategy(const std::string& section) { return project_.GetStrategy(section); }

    /// Switches the activity log on, into the "Log file", or off.
    bool UpdateLogState(bool on);

    /// Resets the document from the registry profile and connects the hardware, asking for a configuration until
    /// one works or the user cancels; then the frame builds the tabs. True in either case.
    bool OnNewDocument();
    /// Opens a project; nothing is dropped until its required keys are there. On failure the document is as a new
    /// one from the profile, and none of the project's values reach the profile.
    bool OnOpenDocument(const std::string& path);
    /// Opens a project and loads its files; a file that fails to load closes the project again.
    bool OpenProject(const std::string& path);
    /// Writes the whole project in one step. On failure the old file is whole, the project stays modified and the
    /// reason has been reported.
    bool OnSaveDocument(const std::string& path);
    /// The Save command: saves to the project's own path.
    bool DoFileSave();
    [[nodiscard]] bool IsModified() const;
    /// Asks to save a modified project; false when the user chose Cancel.
    bool SaveModified();
    /// Asks before bytes typed or read into an area, which no file holds, are lost; true when none are, or for Yes.
    bool MayLoseAreaChanges();
    /// Before the area images are dropped (Exit, a new document, another project): asks about the areas' own
    /// changes, then to save a modified project. False when the user keeps what is there.
    bool MayDropContents();
    /// Stores the configuration in the profile unless a project is open, then drops the tabs and areas.
    void DeleteContents();
    void OnProjectNew();
    void OnProjectClose();
    /// The framework's own modified flag, for changes that no table records.
    void SetModifiedFlag(bool modified = true) { modifiedFlag_ = modified; }

    // The areas, by engine area id.
    /// The tab factory's work: one area for each area of the device that can be described. Their keys, in the
    /// device's order.
    std::vector<int> BuildAreas();
    [[nodiscard]] const CAreaSet& GetAreas() const { return areas_; }
    /// Loads one program file into an area, in a green bracket, and lists it with its checksum. With `clearFirst`
    /// the image is made blank first; a load that fails then leaves the image and its state as they were.
    bool LoadFileIntoArea(int key, const std::string& path, bool clearFirst = false);
    /// Loads the listed files of every area again. Without dropping, the first failure stops it.
    bool ReloadAreaFiles(bool dropFailing);
    /// Loads a file that another program changed. With "Clear memory before loading a file" the area is made blank
    /// and every file loaded into it since it was last blank is loaded again, in order.
    bool ReloadChangedFile(int key, const std::string& path);
    /// Reads from the device into the area; on success, or when a failed read changed the image, the area is
    /// modified and not programmed.
    bool ReadAreaByKey(int key, uint32_t first, uint32_t last);
    /// Empty when no device is set.
    [[nodiscard]] std::string GetDeviceSection(bool withTabSuffix) const;

    // The hardware connection.
    bool ConnectHardware();
    void ApplyProtections();
    /// Takes new protection states for the device's protections; a difference marks the configuration as changed
    /// while a project is open, and nothing here ever clears that mark.
    void SetProtections(const std::string& device, const Protections& given);
    void ResetProtectionsToDefault();
    void PushProtectionsToAreas();
    /// Applies a configuration; true when the areas were rebuilt. A changed demo choice is a changed configuration.
    /// With `keep`, every area keeps its file list, and with the same device its sector selection.
    bool ChangeHardwareConfiguration(const HardwareChoice& choice, bool keep);
    /// The Configure command after its dialog has been confirmed.
    void Configure(const HardwareChoice& chosen);
    /// The tool bar's device choice; demo mode stays as it is.
    void ChangeDevice(const std::string& device);
    /// The entries of the tool bar's device combo and the one to select, when they must be refilled.
    struct DeviceList {
        StringList entries;
        int selected = -1;
    };
    [[nodiscard]] std::optional<DeviceList> DeviceComboRefill();
    [[nodiscard]] bool IsDeviceComboEnabled() const;

    /// Runs the Project Edition sheet and applies it; true when confirmed.
    bool EditProject();
    void OnPreferences();

    /// Program all tabs, with the project's serial numbering, unlocking and repetition. `programAllTabs` runs the
    /// program command on every tab and sets the frame's run flags.
    void RunProductionCycle(const std::function<void()>& programAllTabs);

    // AreaHost.
    void RefreshDeviceStatus() override { emit DeviceStatusChanged(); }
    [[nodiscard]] bool IsBuildingTabs() const override;

signals:
    /// The device-status report should be rebuilt.
    void DeviceStatusChanged();
    /// The window title may read differently.
    void TitleChanged();
    /// Every tab should show the document's current state.
    void ViewsChanged();
    /// A project should enter the recent projects.
    void RecentProjectAdded(const QString& path);
    /// The preferences were confirmed with a project open: secure mode ends until the project is opened again.
    void SecureModeEnded();

private:
    bool NewDocument(bool storeConfiguration);
    /// The texts, the demo choice and the protections of a configuration, as the document's own.
    void TakeConfiguration(const HardwareChoice& choice);
    void WriteLastSettings(CStrategyBase& strategy);
    bool RunConnectionLoop(bool valid);
    /// The question asked before a change drops what the project's files do not hold; true for Yes.
    bool MayLoseSettings();
    /// The areas that hold changes of their own, by name, with their images.
    std::vector<std::pair<std::string, CAreaContext::Snapshot>> ModifiedAreas();
    void BuildTabs();
    void ClearTabs();

    DocumentFrame* frame_;
    DocumentUser* user_;

    /// The configuration; its demo choice and processor frequency outlive a reset.
    HardwareChoice choice_{.cpuFrequency = "8"};
    bool ramExecAvailable_ = false;
    bool eraseAllAvailable_ = false;
    bool romMode_ = false;
    bool connected_ = false;
    CDefaultSettings defaults_;
    CPrjSettings projectSettings_;
    bool configurationChanged_ = false;
    bool modifiedFlag_ = false;
    CProjectFile project_;
    CAreaSet areas_;
    bool firstAttempt_ = true;
    bool firstReset_ = true;
    /// A failed open must not leave its values in the profile.
    bool storeConfiguration_ = true;
    std::string comboHardware_;
    std::string comboProtocol_;
    std::string comboDevice_;
};

}  // namespace kelmora::gui
