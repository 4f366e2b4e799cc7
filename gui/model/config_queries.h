#pragma once

#include <string>
#include <vector>

namespace kelmora::gui {

using StringList = std::vector<std::string>;

/// A protection of a device: its name and whether it is on.
struct ProtectionState {
    std::string name;
    int state = 1;  ///< 1 = on, 0 = off.

    bool operator==(const ProtectionState&) const = default;
};
using Protections = std::vector<ProtectionState>;

// What the program asks of the tool and device files. Lists are appended to `out`; a list that cannot be read is
// reported as an error where it says so. Nothing is cached: every call reads the files again.

bool ListTools(StringList& out);
bool ListProtocols(const std::string& tool, StringList& out);
/// Whole lines, blanks trimmed.
bool ListDevices(const std::string& tool, const std::string& protocol, StringList& out);
/// The names of the tool's "Port" value, split at commas, blanks and line ends.
bool ListPorts(const std::string& tool, StringList& out);

/// Ignoring case.
[[nodiscard]] bool IsDeviceListed(const std::string& tool, const std::string& protocol, const std::string& device);
/// Ignoring case and the blanks around an entry.
[[nodiscard]] bool IsProtocolListed(const std::string& tool, const std::string& protocol);
/// Exactly; false, without a message, when the list cannot be read.
[[nodiscard]] bool IsInList(const char* file, const std::string& section, const std::string& name);
[[nodiscard]] bool IsToolListed(const std::string& tool);
[[nodiscard]] bool IsDeviceKnown(const std::string& device);
[[nodiscard]] bool IsRamExecAvailable(const std::string& tool, const std::string& protocol);
[[nodiscard]] bool IsEraseAllAvailable(const std::string& device);
[[nodiscard]] bool IsUnprotectable(const std::string& device);
/// The program never offers a choice of CPU frequency.
[[nodiscard]] constexpr bool IsCpuFreqSelectable(const std::string& /*device*/) {
    return false;
}

/// "DEVICE.<device>.Tessik", with ".<suffix>" when there is one; the device after its alias.
[[nodiscard]] std::string DeviceSection(const std::string& device, const std::string& suffix = {});
/// Appends the sub-sections of a device-file section; true when the list then holds something.
bool ListSection(const std::string& section, StringList& out);
/// The protection names of an area section.
bool ListProtections(const std::string& areaSection, StringList& out);
/// The protection names of every area of the device, area by area.
bool AllProtectionNames(const std::string& device, StringList& out);
/// Every protection of the device, on unless it says "NotProtectedByDefault".
bool DefaultProtections(const std::string& device, Protections& out);

/// The position of the entry that equals `wanted` ignoring case, else of the first that begins with it; -1 when
/// neither is there.
[[nodiscard]] int FindDeviceEntry(const StringList& entries, const std::string& wanted);

}  // namespace kelmora::gui
