#include "gui/model/profile_file.h"

#include <algorithm>

#include "platform/text.h"

namespace kelmora::gui {
namespace {

/// The section name of a "[name]" line.
std::optional<std::string_view> SectionHeader(std::string_view line) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[') return std::nullopt;
    const size_t close = trimmed.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(trimmed.substr(1, close - 1));
}

/// The key of a "key=value" line, and where its value starts.
std::optional<std::pair<std::string_view, size_t>> KeyOf(std::string_view line) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = Trim(line.substr(0, equals));
    if (key.empty() || key.front() == ';') return std::nullopt;
    return std::pair{key, equals + 1};
}

}  // namespace

ProfileFile ProfileFile::Parse(std::string_view text) {
    ProfileFile file;
    text = SkipByteOrderMark(text);
    file.crlf_ = text.find("\r\n") != std::string_view::npos;
    for (const std::string_view line : SplitLines(text)) {
        if (const auto name = SectionHeader(line)) {
            file.sections_.push_back({std::string(*name), {}});
        } else if (file.sections_.empty()) {
            file.preamble_.emplace_back(line);
        } else {
            file.sections_.back().lines.emplace_back(line);
        }
    }
    return file;
}

std::string ProfileFile::Text() const {
    const char* end = crlf_ ? "\r\n" : "\n";
    std::string text;
    for (const std::string& line : preamble_) text += line + end;
    for (const Section& section : sections_) {
        text += "[" + section.name + "]" + end;
        for (const std::string& line : section.lines) text += line + end;
    }
    return text;
}

ProfileFile::Section* ProfileFile::Find(std::string_view name) {
    const auto found =
        std::ranges::find_if(sections_, [&](const Section& section) { return EqualsIgnoringCase(section.name, name); });
    return found == sections_.end() ? nullptr : &*found;
}

const ProfileFile::Section* ProfileFile::Find(std::string_view name) const {
    return const_cast<ProfileFile*>(this)->Find(name);
}

bool ProfileFile::HasSection(std::string_view section) const {
    return Find(section) != nullptr;
}

std::optional<std::string> ProfileFile::Get(std::string_view section, std::string_view key) const {
    const Section* found = Find(section);
    if (!found) return std::nullopt;
    for (const std::string& line : found->lines) {
        const auto parsed = KeyOf(line);
        if (parsed && EqualsIgnoringCase(parsed->first, key)) {
            return std::string(Trim(std::string_view(line).substr(parsed->second)));
        }
    }
    return std::nullopt;
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    Section* found = Find(section);
    if (!found) {
        // A blank line keeps the sections apart, as an editor would write them.
        if (!sections_.empty() && !sections_.back().lines.empty() && !Trim(sections_.back().lines.back()).empty()) {
            sections_.back().lines.emplace_back();
        }
        found = &sections_.emplace_back(Section{std::string(section), {}});
    }
    const std::string line = std::string(key) + "=" + std::string(value);
    for (std::string& existing : found->lines) {
        const auto parsed = KeyOf(existing);
        if (parsed && EqualsIgnoringCase(parsed->first, key)) {
            existing = line;
            return;
        }
    }
    // New keys go after the section's last key, before the blank lines that end it.
    auto at = found->lines.end();
    while (at != found->lines.begin() && Trim(*(at - 1)).empty()) --at;
    found->lines.insert(at, line);
}

bool ProfileFile::RemoveSection(std::string_view section) {
    // A hand-edited file may hold a section twice; a later one must not stand in for the section just removed.
    return std::erase_if(sections_, [&](const Section& each) { return EqualsIgnoringCase(each.name, section); }) > 0;
}

}  // namespace kelmora::gui
