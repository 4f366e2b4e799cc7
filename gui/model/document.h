#pragma once

#include <QObject>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/model/area_context.h"
#include "gui/model/area_file_list.h"
#include "gui/model/config_queries.h"
#include "gui/model/document_frame.h"
#include "gui/model/settings.h"
#include "gui/model/strategy.h"

namespace kelmora::gui {

/// The one document of the program: the hardware configuration, the settings, the device's memory areas, and the
/// project file (".kmj"). Without a project, the configuration comes from and goes to the registry profile.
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

    // The configuration.
    [[nodiscard]] const std::string& GetHardware() const { return hardware_; }
    [[nodiscard]] const std::string& GetPort() const { return port_; }
    [[nodiscard]] const std::string& GetProtocol() const { return protocol_; }
    [[nodiscard]] const std::string& GetDevice() const { return device_; }
    [[nodiscard]] const std::string& GetCpuFrequency() const { return cpuFrequency_; }
    [[nodiscard]] bool IsDemo() const { return demo_; }
    /// Taken by the next new document; Configure sets it from the dialog's choice.
    void SetDemo(bool demo) { demo_ = demo; }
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
    [[nodiscard]] bool IsProjectOpen() const { return projectOpen_; }
    /// The project file, or "Untitled".
    [[nodiscard]] const std::string& GetPathName() const { return pathName_; }
    /// The file name of the project.
    [[nodiscard]] std::string GetTitle() const;
    /// The project file while a project is open, else the registry profile, set to the section. The same two
    /// objects are handed out each time.
    [[nodiscard]] CStrategyBase* GetStrategy(const std::string& section);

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
    bool AddArea(std::unique_ptr<CArea> area, int& id);
    [[nodiscard]] CArea* FindArea(int key) const;
    [[nodiscard]] CAreaContext* FindAreaContext(int key) const;
    [[nodiscard]] CAreaFileList* FindAreaFiles(int key) const;
    /// The keys of the area map, in its order.
    [[nodiscard]] std::vector<int> GetAreaKeys() const;
    void DeleteAllAreas();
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
    [[nodiscard]] const Protections& GetProtections() const { return protections_; }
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

    // The production cycle.
    /// The first non-option area whose map covers the range.
    bool FindAreaForRange(uint32_t first, uint32_t last, int& key) const;
    /// Writes the serial number into the image; false, after an error message, when it cannot be written whole.
    bool ApplySerialNumber();
    void AdvanceSerialNumber();
    /// Programs the default option bytes of every option area, in a bracket, then puts the image back.
    void UnlockProtection();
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
    /// The five texts of the configuration under their keys, in the order they are stored.
    [[nodiscard]] std::array<std::pair<const char*, const std::string*>, 5> ConfigurationKeys() const;
    bool WriteSerialNumber(bool report);
    void WriteLastSettings(CStrategyBase& strategy);
    void ReadProtections(CStrategyBase& strategy, const std::string& device);
    bool RunConnectionLoop(bool valid);
    void BuildTabs();
    void ClearTabs();
    void Bracket(bool green, const std::function<void()>& step);
    [[nodiscard]] std::vector<std::pair<int, CArea*>> Areas() const;

    DocumentFrame* frame_;
    DocumentUser* user_;

    std::string hardware_;
    std::string device_;
    std::string port_;
    std::string protocol_;
    std::string cpuFrequency_ = "8";
    bool ramExecAvailable_ = false;
    bool eraseAllAvailable_ = false;
    bool romMode_ = false;
    bool demo_ = false;
    bool connected_ = false;
    CDefaultSettings defaults_;
    CPrjSettings projectSettings_;
    bool configurationChanged_ = false;
    bool newProject_ = false;
    bool projectOpen_ = false;
    bool modifiedFlag_ = false;
    std::string pathName_ = "Untitled";
    CProfileStrategy projectStrategy_;
    CRegistryStrategy registryStrategy_;
    Protections protections_;
    std::vector<std::pair<int, std::unique_ptr<CArea>>> areas_;
    /// For each area key, the files loaded since its image was last made blank.
    std::map<int, std::vector<std::string>> loadedSinceBlank_;
    bool firstAttempt_ = true;
    bool firstReset_ = true;
    /// A failed open must not leave its values in the profile.
    bool storeConfiguration_ = true;
    std::string comboHardware_;
    std::string comboProtocol_;
    std::string comboDevice_;
};

}  // namespace kelmora::gui
