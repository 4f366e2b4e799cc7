#pragma once

#include <string>

namespace kelmora::mendo {

/// The product version in this library's own file; empty when it cannot be read.
[[nodiscard]] std::string mendoGetDllVersion();

}  // namespace kelmora::mendo
