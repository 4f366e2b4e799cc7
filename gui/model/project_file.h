#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gui/model/document_frame.h"
#include "gui/model/strategy.h"

namespace kelmora::gui {

/// The project file (".kmj") and where the settings go while no project is open: the registry profile. It knows
/// the keys and sections of the file; the document decides what goes into them and when.
class CProjectFile {
public:
    /// The section of the configuration, the preferences and the project's own settings.
    static constexpr char kLastSettings[] = "Last Settings";

    [[nodiscard]] bool IsOpen() const { return open_; }
    void SetOpen(bool open) { open_ = open; }
    /// The project file, or "Untitled".
    [[nodiscard]] const std::string& GetPathName() const { return pathName_; }
    void SetPathName(const std::string& path) { pathName_ = path; }
    void SetUntitled();
    /// The file name of the project, or "Untitled".
    [[nodiscard]] std::string GetTitle() const;
    /// Made by the New Project command and not yet in the recent projects.
    [[nodiscard]] bool IsNew() const { return new_; }
    void SetNew(bool made) { new_ = made; }

    /// The project file while a project is open, else the registry profile, set to the section. The same two
    /// objects are handed out each time.
    [[nodiscard]] CStrategyBase* GetStrategy(const std::string& section);

    /// Why the file cannot be a project: it cannot be read, or a key that a project must have is missing.
    [[nodiscard]] static std::optional<std::string> OpenProblem(const std::string& path);
    /// Why the file cannot be opened for writing, or nothing. A file that is not there yet is left to the save to
    /// make.
    [[nodiscard]] static std::optional<std::string> WriteProblem(const std::string& path);

    /// The configuration's texts as they are stored, without the blanks around them when `trimmed`; off demo
    /// mode and no protections.
    [[nodiscard]] static HardwareChoice ReadConfiguration(CStrategyBase& strategy, bool trimmed);
    /// One state for each protection of the device: on unless stored as "0".
    [[nodiscard]] static Protections ReadProtections(CStrategyBase& strategy, const std::string& device);
    /// One stored key of the configuration.
    struct StoredValue {
        std::string key;
        std::string value;
        bool protection = false;
    };
    /// The configuration's texts, then its protections, in the order they are stored.
    [[nodiscard]] static std::vector<StoredValue> ConfigurationValues(const HardwareChoice& choice);

    /// From here until `Commit` or `Abandon`, writes to the project go to `path` and collect in memory.
    void BeginSave(const std::string& path);
    /// The same, into a copy of the project that is never written, for what the tabs would save now.
    void BeginScratchCopy();
    /// Replaces the file in one step; false, with the reason in `LastError`, when it could not.
    bool Commit() { return projectStrategy_.Commit(); }
    void Abandon() { projectStrategy_.Abandon(); }
    [[nodiscard]] std::string LastError() const { return projectStrategy_.GetLastErrorText(); }

private:
    bool open_ = false;
    bool new_ = false;
    std::string pathName_ = "Untitled";
    CProfileStrategy projectStrategy_;
    CRegistryStrategy registryStrategy_;
};

}  // namespace kelmora::gui
