#include "services/gostra60/config_store.h"

namespace kelmora::gostra {

void ConfigStore::SetFolder(platform::Path folder) {
    folder_ = std::move(folder);
    files_.clear();
}

std::optional<std::string> ConfigStore::KeyValue(std::string_view file, std::string_view section,
                                                 std::string_view key) {
    const ConfigSection* found = FindSection(file, section);
    if (!found) return std::nullopt;
    if (const auto value = found->Value(key)) return std::string(*value);
    lastError_ = std::string(file) + ": key " + std::string(key) + " not found in section " + std::string(section);
    return std::nullopt;
}

std::optional<std::string> ConfigStore::List(std::string_view file, std::string_view section) {
    const ConfigSection* found = FindSection(file, section);
    if (!found) return std::nullopt;
    std::string names;
    for (const ConfigSection& child : found->sections) names.append(child.name).push_back('\n');
    return names;
}

std::optional<std::string> ConfigStore::Lines(std::string_view file, std::string_view section) {
    const ConfigSection* found = FindSection(file, section);
    if (!found) return std::nullopt;
    std::string text;
    for (const std::string& line : found->lines) text.append(line).push_back('\n');
    return text;
}

const ConfigSection* ConfigStore::FindFile(std::string_view file) {
    const platform::Path path = platform::Locate(folder_, file);
    const auto stamp = platform::StampOf(path);
    if (const auto known = files_.find(path); known != files_.end() && stamp && known->second.stamp == stamp) {
        return &known->second.root;
    }

    files_.erase(path);
    const bool settled = stamp && stamp->HasSettled();
    auto root = ReadConfigFile(path, lastError_);
    if (!root) return nullptr;
    return &(files_[path] = {settled ? stamp : std::nullopt, std::move(*root)}).root;
}

const ConfigSection* ConfigStore::FindSection(std::string_view file, std::string_view section) {
    const ConfigSection* root = FindFile(file);
    if (!root) return nullptr;
    const ConfigSection* found = root->Find(section);
    if (!found) lastError_ = std::string(file) + ": section " + std::string(section) + " not found";
    return found;
}

}  // namespace kelmora::gostra
