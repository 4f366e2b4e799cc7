#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"

namespace kelmora {

/// A section of a configuration or settings file; a whole file is a section without a name.
/// The syntax is in docs/file-formats.md.
struct ConfigSection {
    std::string name;
    std::vector<std::string> lines;
    std::vector<ConfigSection> sections;

    /// The section at a dotted path below this one, or null. Names may hold dots: the longest match wins at each
    /// level. The empty path is this section.
    [[nodiscard]] const ConfigSection* Find(std::string_view path) const;

    /// The value on the first line that has this key.
    [[nodiscard]] std::optional<std::string_view> Value(std::string_view key) const;
};

/// On failure, `error` names the file and, for a syntax error, the line. It never quotes a value.
[[nodiscard]] std::optional<ConfigSection> ReadConfigFile(const platform::Path& path, std::string& error);

}  // namespace kelmora
