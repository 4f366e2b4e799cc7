#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/include/pelto60.h"

// gostra60 for our own code. `limit` is the most characters that a result may have.
namespace kelmora::config {

inline constexpr char kToolsFile[] = "TOOLS.CNF";
inline constexpr char kDeviceFile[] = "DBCFILE.CNF";
inline constexpr char kCustomFile[] = "CUSTOM.CNF";

inline constexpr size_t kLongestDeviceName = 35;
inline constexpr size_t kLongestMap = 21'999;
inline constexpr size_t kLongestSectionPath = 255;
/// Of the list of tools and of a device's list of areas.
inline constexpr size_t kLongestList = 99'999;

/// A result, or why there is none. Something missing may be fine and is the caller's to report; something too long
/// never is, and has been reported as an error already, so do not fall back to a default for it.
template <typename T>
struct Reading : std::optional<T> {
    bool tooLong = false;

    /// Reports the reason as an error, unless that has been done. Returns false.
    bool ReportFailure() const;
};

using Lines = std::vector<std::string>;

[[nodiscard]] Reading<std::string> Value(const char* file, const std::string& section, const std::string& key,
                                         size_t limit);

/// The names of a section's sub-sections.
[[nodiscard]] Reading<Lines> List(const char* file, const std::string& section, size_t limit);

/// A section's own lines.
[[nodiscard]] Reading<Lines> Section(const char* file, const std::string& section, size_t limit);

/// Joins names into the path of a section. Nothing when the path is too long, after an error message with `report`.
[[nodiscard]] std::optional<std::string> SectionPath(std::initializer_list<std::string_view> names, bool report = true);

/// Why the last reading failed.
[[nodiscard]] std::string LastError();

/// The device that `name` stands for in the file's ALIAS section, else `name` itself. Nothing, after an error
/// message, when that is too long for a device name.
[[nodiscard]] std::optional<std::string> ResolveAlias(const char* file, const std::string& name);

/// The two addresses of a memory-map line such as "[0x8000-0x80FF]:Page 0", in whichever order they stand.
[[nodiscard]] std::optional<AddressRange> ParseMapLine(std::string_view line);

}  // namespace kelmora::config
