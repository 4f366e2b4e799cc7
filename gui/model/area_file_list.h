#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelmora::gui {

class CStrategyBase;

/// The program files of one area, saved with the project so that opening it loads them again, with each file's
/// last-write time (to see another program change it) and a tag (its checksum text).
class CAreaFileList {
public:
    CAreaFileList() = default;
    /// The copy reads the times from disk again and has no tags.
    CAreaFileList(const CAreaFileList& other);
    CAreaFileList& operator=(const CAreaFileList& other);

    /// Takes the section name and, when asked, the paths stored there.
    bool LoadFrom(CStrategyBase* strategy, const std::string& section, bool readEntries);
    bool SetFromList(const std::string& section, const std::vector<std::string>& paths);
    /// Writes "Count" and the paths; stops at the first failure.
    bool SaveTo(CStrategyBase* strategy);

    void Add(const std::string& path, const std::string& tag);
    void Remove(const std::string& path);
    void RemoveAll();
    [[nodiscard]] bool Contains(const std::string& path) const;
    /// A file that cannot be read counts as changed.
    [[nodiscard]] bool IsChangedOnDisk(const std::string& path) const;
    void RefreshTime(const std::string& path);
    [[nodiscard]] std::string TagOf(const std::string& path) const;

    [[nodiscard]] const std::vector<std::string>& GetPaths() const { return paths_; }
    [[nodiscard]] int GetCount() const { return static_cast<int>(paths_.size()); }
    [[nodiscard]] const std::string& GetSection() const { return section_; }
    [[nodiscard]] bool IsModified() const { return modified_; }

private:
    struct Entry {
        std::string path;
        std::string tag;
        uint64_t writeTime = 0;
    };
    std::vector<std::string> paths_;
    std::vector<Entry> entries_;
    std::string section_;
    bool modified_ = false;
};

/// The file name and extension of a path, with `\` or `/` as separators.
[[nodiscard]] std::string GetFileNameWithExt(const std::string& path);
/// Remembers whether Motorola or Intel HEX files come first in the file dialogs.
void RememberFileFilter(const std::string& path);
/// The filters for program-file dialogs, in Qt's form ("Name (*.a *.b);;..."), the one to select first first.
[[nodiscard]] std::string GetFileFilter();
/// Zero, and false, when the file cannot be opened.
bool GetFileWriteTime(const std::string& path, uint64_t& time);

}  // namespace kelmora::gui
