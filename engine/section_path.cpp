#include "engine/section_path.h"

#include "services/messages.h"

namespace kelmora::engine {

std::optional<std::string> SectionPath(std::initializer_list<std::string_view> names) {
    constexpr size_t kLongestPath = 255;

    std::string path;
    for (const std::string_view name : names) path.append(name).push_back('.');
    path.pop_back();
    if (path.size() <= kLongestPath) return path;

    ReportError("Section path %s is too long: the limit is %zu characters", path.c_str(), kLongestPath);
    return std::nullopt;
}

}  // namespace kelmora::engine
