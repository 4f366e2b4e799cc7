#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmora::gui {

/// Options are separated by ";" and values follow "=". A blank separates nothing.
struct CommandLine {
    explicit CommandLine(std::string_view text);

    std::vector<std::pair<int, int>> progModes;  ///< Code and value, in the order given.
    bool romMode = false;
    std::optional<std::string> pathWord;
    std::string project;
};

}  // namespace kelmora::gui
