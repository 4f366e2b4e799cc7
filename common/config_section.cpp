#include "common/config_section.h"

#include "platform/files.h"
#include "platform/text.h"

namespace kelmora {
namespace {

// Far beyond any real file; it keeps a damaged one from exhausting the stack when the tree is destroyed.
constexpr size_t kDeepestNesting = 64;

bool StartsPath(std::string_view path, std::string_view name) {
    return path.starts_with(name) && (path.size() == name.size() || path[name.size()] == '.');
}

std::optional<ConfigSection> Parse(std::string_view text, const std::string& fileName, std::string& error) {
    struct OpenSection {
        ConfigSection* section;
        int line;
    };
    const auto fail = [&](int line, const std::string& reason) {
        error = Format("%s, line %d: %s", fileName.c_str(), line, reason.c_str());
        return std::nullopt;
    };

    ConfigSection root;
    std::vector<OpenSection> open{{&root, 0}};
    for (int number = 1; !text.empty(); ++number) {
        const std::string_view line = Trim(TakeLine(text));
        if (line.empty() || line.starts_with('#')) continue;
        if (line.find('\0') != std::string_view::npos) return fail(number, "this is not text");

        ConfigSection& current = *open.back().section;
        if (line == "}") {
            if (open.size() == 1) return fail(number, "\"}\" closes no section");
            open.pop_back();
        } else if (line.ends_with('{')) {
            if (open.size() > kDeepestNesting) return fail(number, "sections are nested too deeply");
            current.sections.push_back({.name = std::string(Trim(line.substr(0, line.size() - 1)))});
            open.push_back({&current.sections.back(), number});
        } else {
            current.lines.emplace_back(line);
        }
    }
    if (open.size() > 1) return fail(open.back().line, "section \"" + open.back().section->name + "\" is never closed");
    return root;
}

}  // namespace

const ConfigSection* ConfigSection::Find(std::string_view path) const {
    if (path.empty()) return this;
    for (const ConfigSection* section = this;;) {
        const ConfigSection* longest = nullptr;
        for (const ConfigSection& candidate : section->sections) {
            if (StartsPath(path, candidate.name) && (!longest || candidate.name.size() > longest->name.size())) {
                longest = &candidate;
            }
        }
        if (!longest || longest->name.size() == path.size()) return longest;
        section = longest;
        path.remove_prefix(longest->name.size() + 1);
    }
}

std::optional<std::string_view> ConfigSection::Value(std::string_view key) const {
    for (const std::string_view line : lines) {
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos && Trim(line.substr(0, equals)) == key)
            return Trim(line.substr(equals + 1));
    }
    return std::nullopt;
}

std::optional<ConfigSection> ReadConfigFile(const platform::Path& path, std::string& error) {
    const std::string fileName = platform::PathToText(path);
    std::error_code readError;
    const auto text = platform::ReadWholeFile(path, readError);
    if (!text) {
        error = Format("Cannot read %s: %s", fileName.c_str(), readError.message().c_str());
        return std::nullopt;
    }
    return Parse(SkipByteOrderMark(*text), fileName, error);
}

}  // namespace kelmora
