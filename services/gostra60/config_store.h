#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/config_section.h"
#include "platform/files.h"

namespace kelmora::gostra {

/// The configuration files of one folder. Each is parsed when it is first needed, and again only when it has changed.
class ConfigStore {
public:
    void SetFolder(platform::Path folder);

    std::optional<std::string> KeyValue(std::string_view file, std::string_view section, std::string_view key);
    std::optional<std::string> List(std::string_view file, std::string_view section);
    std::optional<std::string> Lines(std::string_view file, std::string_view section);

    [[nodiscard]] const std::string& LastError() const { return lastError_; }
    void SetLastError(std::string text) { lastError_ = std::move(text); }

private:
    struct ParsedFile {
        std::optional<platform::FileStamp> stamp;  ///< None when it would not show a change.
        ConfigSection root;
    };

    const ConfigSection* FindFile(std::string_view file);
    const ConfigSection* FindSection(std::string_view file, std::string_view section);

    platform::Path folder_ = platform::ProductFolder();
    std::map<platform::Path, ParsedFile> files_;
    std::string lastError_;
};

}  // namespace kelmora::gostra
