#pragma once

#include <string>
#include <string_view>

namespace kelmora::mendo {

/// The help on a direct command; for an empty topic, the list of topics.
[[nodiscard]] std::string mendoDirectHelp(std::string_view topic);

}  // namespace kelmora::mendo
