#include "gui/model/area_file_list.h"

#include <algorithm>

#include "gui/model/strategy.h"
#include "platform/files.h"
#include "platform/text.h"

namespace kelmora::gui {

CAreaFileList::CAreaFileList(const CAreaFileList& other) {
    *this = other;
}

CAreaFileList& CAreaFileList::operator=(const CAreaFileList& other) {
    if (this == &other) return *this;
    paths_.clear();
    entries_.clear();
    for (const std::string& path : other.paths_) Add(path, {});
    section_ = other.section_;
    modified_ = other.modified_;
    return *this;
}

bool CAreaFileList::LoadFrom(CStrategyBase* strategy, const std::string& section, bool readEntries) {
    if (!strategy) return false;
    section_ = section;
    if (readEntries) {
        uint32_t count = 0;
        strategy->ReadInt("Count", 0, count);
        for (uint32_t i = 0; i < count; ++i) {
            std::string path;
            strategy->ReadString(Format("File%u", i), {}, path);
            if (!path.empty()) Add(path, {});
        }
    }
    modified_ = false;
    return true;
}

bool CAreaFileList::SetFromList(const std::string& section, const std::vector<std::string>& paths) {
    modified_ = false;
    section_ = section;
    for (const std::string& path : paths) {
        if (!path.empty()) Add(path, {});
    }
    return true;
}

bool CAreaFileList::SaveTo(CStrategyBase* strategy) {
    if (!strategy) return false;
    bool ok = strategy->WriteInt("Count", static_cast<uint32_t>(paths_.size()));
    for (size_t i = 0; ok && i < paths_.size(); ++i) ok = strategy->WriteString(Format("File%zu", i), paths_[i]);
    modified_ = false;
    return ok;
}

void CAreaFileList::Add(const std::string& path, const std::string& tag) {
    uint64_t time = 0;
    GetFileWriteTime(path, time);
    if (!Contains(path)) {
        paths_.push_back(path);
        entries_.push_back({path, {}, time});
        modified_ = true;
    }
    // The path itself, not one that merely contains it: another file's checksum must not become this one's.
    const auto entry = std::ranges::find(entries_, path, &Entry::path);
    if (!tag.empty()) entry->tag = tag;
    entry->writeTime = time;
}

void CAreaFileList::Remove(const std::string& path) {
    const auto found = std::ranges::find(paths_, path);
    if (found == paths_.end()) return;
    entries_.erase(entries_.begin() + (found - paths_.begin()));
    paths_.erase(found);
    modified_ = true;
}

void CAreaFileList::RemoveAll() {
    paths_.clear();
    entries_.clear();
    modified_ = true;
}

bool CAreaFileList::Contains(const std::string& path) const {
    return std::ranges::find(paths_, path) != paths_.end();
}

bool CAreaFileList::IsChangedOnDisk(const std::string& path) const {
    const auto entry = std::ranges::find(entries_, path, &Entry::path);
    if (entry == entries_.end()) return false;
    uint64_t time = 0;
    GetFileWriteTime(path, time);
    return time != entry->writeTime;
}

void CAreaFileList::RefreshTime(const std::string& path) {
    uint64_t time = 0;
    GetFileWriteTime(path, time);
    for (Entry& entry : entries_) {
        if (entry.path == path) entry.writeTime = time;
    }
}

std::string CAreaFileList::TagOf(const std::string& path) const {
    const auto entry = std::ranges::find(entries_, path, &Entry::path);
    return entry == entries_.end() ? std::string() : entry->tag;
}

std::string GetFileNameWithExt(const std::string& path) {
    const size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

void RememberFileFilter(const std::string& path) {
    const std::string name = GetFileNameWithExt(path);
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    const bool motorolaFirst = extension.find("19") != std::string::npos || EqualsIgnoringCase(extension, ".sx");
    profile::WriteNumber("Last Settings", "SelectS19First", motorolaFirst ? 1 : 0);
}

std::string GetFileFilter() {
    constexpr char kMotorola[] = "Motorola Files (*.s19 *.sx)";
    constexpr char kIntel[] = "Intel HEX Files (*.hex)";
    constexpr char kAll[] = "All Files (*)";
    const bool motorolaFirst = profile::ReadNumber("Last Settings", "SelectS19First", 1) == 1;
    return Format("%s;;%s;;%s", motorolaFirst ? kMotorola : kIntel, motorolaFirst ? kIntel : kMotorola, kAll);
}

bool GetFileWriteTime(const std::string& path, uint64_t& time) {
    time = 0;
    const platform::Path file = platform::PathFromText(path);
    if (!platform::OpenFile(file, "rb")) return false;
    const auto stamp = platform::StampOf(file);
    if (!stamp) return false;
    // A file rewritten within one tick of the clock keeps its time; its size or identity still tells.
    time = static_cast<uint64_t>(stamp->changed.count()) ^ (stamp->size << 1) ^ (stamp->identity << 7);
    if (time == 0) time = 1;
    return true;
}

}  // namespace kelmora::gui
