#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmora::gui {

/// A private-profile text: "[section]" lines, each followed by "key=value" lines. Sections and keys match ignoring
/// case, LF and CRLF both read, and whatever is not understood (comments, unknown sections, lines without "=") is
/// kept as it stands.
class ProfileFile {
public:
    [[nodiscard]] static ProfileFile Parse(std::string_view text);
    [[nodiscard]] std::string Text() const;

    /// The value, blanks around it dropped; nothing when the key or its section is missing.
    [[nodiscard]] std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    /// Replaces the key's value, or appends the key to its section, or the section to the file.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    /// Removes every section of that name with all its lines; false when there is none.
    bool RemoveSection(std::string_view section);
    [[nodiscard]] bool HasSection(std::string_view section) const;

private:
    struct Section {
        std::string name;
        std::vector<std::string> lines;  ///< Every line after the header, as read or written.
    };

    Section* Find(std::string_view name);
    [[nodiscard]] const Section* Find(std::string_view name) const;

    std::vector<std::string> preamble_;  ///< Lines before the first section.
    std::vector<Section> sections_;
    bool crlf_ = false;
};

}  // namespace kelmora::gui
