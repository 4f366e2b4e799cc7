#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kelmora::platform {

using Path = std::filesystem::path;

/// Between paths and the narrow texts of the C interfaces, which are in the system's own encoding.
[[nodiscard]] Path PathFromText(std::string_view text);
[[nodiscard]] std::string PathToText(const Path& path);

/// The file of the library or program that this code is linked into.
[[nodiscard]] const Path& ModulePath();

/// The folder of that file, where the rest of the product lies.
[[nodiscard]] Path ProductFolder();

/// Where this user's programs keep their data.
[[nodiscard]] Path UserDataFolder();

/// The folder below which the system keeps the drivers of USB devices; empty where devices need none.
[[nodiscard]] Path DeviceDriverRoot();

/// The file that a table or a data file calls `name`, from `folder` unless the name is absolute. Case is ignored and
/// both separators work. A name that matches nothing is kept as it is spelt.
[[nodiscard]] Path Locate(const Path& folder, std::string_view name);

}  // namespace kelmora::platform
