#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The one reading of a device's protections, shared by the engine and the program so that they never disagree about
// a protection.
namespace kelmora::config {

/// The engine keeps no more protections than this for a device, over all its areas, nor more addresses for one.
inline constexpr size_t kMostProtections = 20;
inline constexpr uint32_t kMostProtectedAddresses = 100;

/// One protection of an area, as the device file declares it.
struct Protection {
    std::string area;
    std::string name;
    std::vector<uint32_t> addresses;
};

/// The protections of the areas listed in `tabs` (the section DEVICE.<device>.Tessik.Tab), area by area in the order
/// of the lists. A protection that lacks a key, or whose address is no number, is left out with a warning and the
/// others are read on; so are the protections after the most that a device has. Nothing comes back when a text is
/// longer than its limit, or a path than a section's, after an error. The engine reads with `report` when the device
/// is selected; whoever reads the same protections again passes false, which keeps quiet.
[[nodiscard]] std::optional<std::vector<Protection>> ReadProtections(const std::string& tabs, bool report);

}  // namespace kelmora::config
