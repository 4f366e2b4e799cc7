#include "platform/paths.h"

#include <algorithm>

#include "platform/text.h"

namespace kelmora::platform {
namespace {

Path EntryIgnoringCase(const Path& folder, const Path& name) {
    std::error_code error;
    if (std::filesystem::exists(folder / name, error)) return folder / name;

    const std::string wanted = PathToText(name);
    for (std::filesystem::directory_iterator entry(folder, error), end; entry != end; entry.increment(error)) {
        if (EqualsIgnoringCase(PathToText(entry->path().filename()), wanted)) return entry->path();
    }
    return folder / name;
}

}  // namespace

Path ProductFolder() {
    return ModulePath().parent_path();
}

Path Locate(const Path& folder, std::string_view name) {
    std::string portable(name);
    std::ranges::replace(portable, '\\', '/');
    const Path wanted = PathFromText(portable);

    Path found = wanted.has_root_path() ? wanted.root_path() : folder;
    for (const Path& step : wanted.relative_path()) found = EntryIgnoringCase(found, step);
    return found;
}

}  // namespace kelmora::platform
