#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/model/area_file_list.h"
#include "gui/model/config_queries.h"

namespace kelmora::gui {

/// What the document needs from the main window. The window implements it and hands it to the document.
class DocumentFrame {
public:
    /// The operation bracket: busy cursor, disabled window, a bar that is red unless `green`. Brackets nest.
    virtual void BeginOperation(bool green) = 0;
    virtual void EndOperation() = 0;
    /// The run flags of the commands for all tabs.
    [[nodiscard]] virtual bool IsAborted() const = 0;

    [[nodiscard]] virtual bool IsBuildingTabs() const = 0;
    /// Removes every tab and its view.
    virtual void ClearTabs() = 0;
    /// Builds the tabs of the document's device, when there are none: calls `CUmbrinDoc::BuildAreas`, makes one view
    /// for each key it gives, lets each view load its settings, then `PushProtectionsToAreas` and a status refresh.
    virtual void BuildTabs() = 0;
    /// Some tab has changes of its own (such as its sector selection) that the project should save.
    [[nodiscard]] virtual bool AnyTabModified() const = 0;
    /// Each tab saves its own settings into `document.GetStrategy(its area name)`.
    virtual void SaveTabSettings() = 0;
    /// Programming all tabs would program every address from first to last of the area: its tab takes part, and on
    /// a sector tab the sectors that hold them are active.
    [[nodiscard]] virtual bool WillProgram(int key, uint32_t first, uint32_t last) const = 0;

protected:
    ~DocumentFrame() = default;
};

/// Runs the step inside the frame's operation bracket, when there is a frame.
inline void RunInBracket(DocumentFrame* frame, bool green, const std::function<void()>& step) {
    if (frame) frame->BeginOperation(green);
    step();
    if (frame) frame->EndOperation();
}

/// What the hardware configuration dialog shows and gives back.
struct HardwareChoice {
    std::string hardware;
    std::string port;
    std::string protocol;
    std::string device;
    std::string cpuFrequency;
    bool demo = false;
    Protections protections;

    bool operator==(const HardwareChoice&) const = default;
    /// The same hardware and device, whatever the protections.
    [[nodiscard]] bool SameConnection(const HardwareChoice& other) const;
};

/// The same, without the blanks around its texts.
[[nodiscard]] HardwareChoice TrimmedChoice(HardwareChoice choice);

/// One check item of the properties page.
struct CheckItem {
    std::string name;
    bool on = false;
    bool enabled = true;
};

/// The serial-numbering page.
struct SerialNumbering {
    bool enabled = false;
    uint32_t start = 0;
    uint32_t length = 0;
    uint64_t base = 0;
    uint32_t step = 0;
    bool littleEndian = false;
};

/// One file page of the project sheet: a copy of an area's list.
struct AreaFilesPage {
    int key = 0;
    std::string title;
    CAreaFileList files;
};

/// What the Project Edition sheet shows and gives back.
struct ProjectEdition {
    HardwareChoice configuration;
    bool projectOpen = false;
    std::string logFile;
    /// The six preferences, then the three project flags.
    std::vector<CheckItem> flags;
    SerialNumbering serial;
    std::vector<AreaFilesPage> filePages;
};

/// What the preferences dialog shows and gives back: the six preferences, and with a project the three project
/// flags.
struct Preferences {
    std::string logFile;
    std::vector<CheckItem> flags;
};

/// The user, as the document asks and tells. The window implements it with modal boxes and dialogs.
class DocumentUser {
public:
    enum class Answer { Yes, No, Cancel };
    enum class Question {
        YesNo,
        YesNoCancel,
        /// Yes and No with a stop icon.
        YesNoWarning,
    };

    virtual Answer Ask(const std::string& text, Question kind) = 0;
    /// A box with an OK button.
    virtual void Tell(const std::string& text) = 0;

    /// The configuration dialog, standalone; nothing when cancelled.
    virtual std::optional<HardwareChoice> ChooseConfiguration(const HardwareChoice& preset, bool projectOpen) = 0;
    virtual std::optional<ProjectEdition> EditProject(const ProjectEdition& preset) = 0;
    virtual std::optional<Preferences> EditPreferences(const Preferences& preset) = 0;
    /// The save dialog of Project New, which asks before an existing file is replaced; nothing when cancelled.
    virtual std::optional<std::string> ChooseNewProjectPath() = 0;

protected:
    ~DocumentUser() = default;
};

}  // namespace kelmora::gui
