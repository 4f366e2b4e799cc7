#include "gui/model/config_queries.h"

#include <algorithm>
#include <cctype>

#include "platform/text.h"
#include "services/configuration.h"
#include "services/messages.h"

namespace kelmora::gui {
namespace {

constexpr size_t kLongestList = config::kLongestMap;
constexpr size_t kLongestValue = 1023;

const std::string kTools = "TOOLS.PROGRAMER";

std::string ToolSection(const std::string& tool) {
    return kTools + "." + tool;
}

std::string ProtocolSection(const std::string& tool, const std::string& protocol) {
    return ToolSection(tool) + ".PROTOCOLLIST." + protocol;
}

/// Appends a list that must be there, or reports why it is not.
bool AppendList(const config::Reading<config::Lines>& reading, StringList& out) {
    if (!reading) return reading.ReportFailure();
    out.insert(out.end(), reading->begin(), reading->end());
    return true;
}

/// A key's value as hexadecimal: blanks first, an optional 0x, then digits up to the first that is not one.
std::optional<uint32_t> HexValue(const char* file, const std::string& section, const std::string& key) {
    const auto value = config::Value(file, section, key, kLongestValue);
    if (!value) return std::nullopt;
    std::string_view text = Trim(*value);
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    uint32_t number = 0;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) break;
        number = number * 16
            + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                        ? c - '0'
                                        : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    return number;
}

std::string Resolved(const std::string& device) {
    return config::ResolveAlias(config::kDeviceFile, device).value_or(device);
}

/// The name of a port as the system knows it.
std::optional<std::string> PortName(const std::string& name) {
#ifdef _WIN32
    // Parallel ports are named by their number alone.
    if (EqualsIgnoringCase(name, "LPT")) return std::nullopt;
    for (const char* port : {"LPT1", "LPT2", "LPT3"}) {
        if (name.find(port) != std::string::npos) return port;
    }
#endif
    return name;
}

}  // namespace

bool ListTools(StringList& out) {
    return AppendList(config::List(config::kToolsFile, kTools, kLongestList), out);
}

bool ListProtocols(const std::string& tool, StringList& out) {
    return AppendList(config::List(config::kToolsFile, ToolSection(tool) + ".PROTOCOLLIST", kLongestList), out);
}

bool ListDevices(const std::string& tool, const std::string& protocol, StringList& out) {
    const auto lines =
        config::Section(config::kToolsFile, ProtocolSection(tool, protocol) + ".DEVICELIST", kLongestList);
    if (!lines) return lines.ReportFailure();
    for (const std::string& line : *lines) out.emplace_back(Trim(line));
    return true;
}

bool ListPorts(const std::string& tool, StringList& out) {
    const auto value = config::Value(config::kToolsFile, ToolSection(tool), "Port", kLongestValue);
    if (!value) return value.ReportFailure();
    std::string name;
    const auto enter = [&] {
        if (name.empty()) return;
        if (auto port = PortName(name)) out.push_back(std::move(*port));
        name.clear();
    };
    for (const char c : *value) {
        if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n')
            enter();
        else
            name += c;
    }
    enter();
    return true;
}

bool IsDeviceListed(const std::string& tool, const std::string& protocol, const std::string& device) {
    StringList devices;
    ListDevices(tool, protocol, devices);
    return std::ranges::any_of(devices, [&](const std::string& line) { return EqualsIgnoringCase(line, device); });
}

bool IsProtocolListed(const std::string& tool, const std::string& protocol) {
    StringList protocols;
    ListProtocols(tool, protocols);
    return std::ranges::any_of(protocols,
                               [&](const std::string& entry) { return EqualsIgnoringCase(Trim(entry), protocol); });
}

bool IsInList(const char* file, const std::string& section, const std::string& name) {
    const auto list = config::List(file, section, kLongestList);
    return list && std::ranges::find(*list, name) != list->end();
}

bool IsToolListed(const std::string& tool) {
    const auto list = config::List(config::kToolsFile, kTools, kLongestList);
    if (!list) return list.ReportFailure();
    return std::ranges::find(*list, tool) != list->end();
}

bool IsDeviceKnown(const std::string& device) {
    const auto list = config::List(config::kDeviceFile, "DEVICE", kLongestList);
    if (!list) return list.ReportFailure();
    return std::ranges::find(*list, Resolved(device)) != list->end();
}

bool IsRamExecAvailable(const std::string& tool, const std::string& protocol) {
    return HexValue(config::kToolsFile, ProtocolSection(tool, protocol), "RamExecAvailable") == 1u;
}

bool IsEraseAllAvailable(const std::string& device) {
    return HexValue(config::kDeviceFile, DeviceSection(device, "PARAMETERS"), "EraseAllAvailable") == 1u;
}

bool IsUnprotectable(const std::string& device) {
    return config::Value(config::kDeviceFile, DeviceSection(device, "Parameters"), "Unprotect", kLongestValue)
        == std::optional<std::string>("1");
}

std::string DeviceSection(const std::string& device, const std::string& suffix) {
    std::string section = "DEVICE." + Resolved(device) + ".Tessik";
    if (!suffix.empty()) section += "." + suffix;
    return section;
}

bool ListSection(const std::string& section, StringList& out) {
    const auto list = config::List(config::kDeviceFile, section, kLongestList);
    if (list) out.insert(out.end(), list->begin(), list->end());
    return !out.empty();
}

bool ListProtections(const std::string& areaSection, StringList& out) {
    out.clear();
    ListSection(areaSection + ".Protection", out);
    return true;
}

namespace {

/// Calls `visit(section of the protection, its name)` for every protection of every area of the device, in order.
template <typename Visit>
void ForEachProtection(const std::string& device, Visit visit) {
    const std::string tabs = DeviceSection(device, "Tab");
    StringList areas;
    ListSection(tabs, areas);
    for (const std::string& area : areas) {
        const std::string section = std::string(tabs).append(".").append(area);
        StringList names;
        ListProtections(section, names);
        for (const std::string& name : names) visit(std::string(section).append(".Protection.").append(name), name);
    }
}

}  // namespace

bool AllProtectionNames(const std::string& device, StringList& out) {
    out.clear();
    ForEachProtection(device, [&](const std::string& /*section*/, const std::string& name) { out.push_back(name); });
    return true;
}

bool DefaultProtections(const std::string& device, Protections& out) {
    out.clear();
    ForEachProtection(device, [&](const std::string& section, const std::string& name) {
        const bool off = HexValue(config::kDeviceFile, section, "NotProtectedByDefault") == 1u;
        out.push_back({name, off ? 0 : 1});
    });
    return true;
}

int FindDeviceEntry(const StringList& entries, const std::string& wanted) {
    const auto exact =
        std::ranges::find_if(entries, [&](const std::string& entry) { return EqualsIgnoringCase(entry, wanted); });
    if (exact != entries.end()) return static_cast<int>(exact - entries.begin());
    const auto prefix = std::ranges::find_if(entries, [&](const std::string& entry) {
        return entry.size() >= wanted.size()
            && EqualsIgnoringCase(std::string_view(entry).substr(0, wanted.size()), wanted);
    });
    return prefix == entries.end() ? -1 : static_cast<int>(prefix - entries.begin());
}

}  // namespace kelmora::gui
