#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace kelmora::engine {

inline constexpr size_t kLongestList = 99'999;

/// Joins names into the path of a section. Nothing, after an error message, when the path is too long.
[[nodiscard]] std::optional<std::string> SectionPath(std::initializer_list<std::string_view> names);

}  // namespace kelmora::engine
