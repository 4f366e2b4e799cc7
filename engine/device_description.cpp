#include "engine/device_description.h"

#include "services/configuration.h"
#include "services/messages.h"
#include "services/protections.h"

namespace kelmora::engine {
namespace {

using config::kDeviceFile;

constexpr size_t kLongestMemType = 35;

/// Says once what the device file lacks for an area, and where.
void ReportMissing(const std::string& device, const std::string& area, const char* what) {
    ReportError("%s file, device %s, area %s: %s is missing", kDeviceFile, device.c_str(), area.c_str(), what);
}

std::optional<MemoryArea> BuildArea(const std::string& device, const std::string& tabs, const std::string& name,
                                    const PluginEntryTable& plugin) {
    if (name.empty()) {
        ReportError("a section name cannot be empty");
        return std::nullopt;
    }
    const auto mapSection = config::SectionPath({tabs, name, "Map"});
    if (!mapSection) return std::nullopt;

    const auto memType = config::Value(kDeviceFile, tabs + "." + name, "MemType", kLongestMemType);
    if (!memType && !memType.tooLong) ReportMissing(device, name, "the key MemType");
    if (!memType) return std::nullopt;
    const auto map = config::Section(kDeviceFile, *mapSection, config::kLongestMap);
    if (!map && !map.tooLong) ReportMissing(device, name, "the section Map");
    uint8_t code = MEM_TYPE_UNSET;
    if (!map || !plugin.HGetMemType(memType->c_str(), &code)) return std::nullopt;

    auto area = MemoryArea::Init(name, code, *map);
    if (area && !area->HasImage()) {
        ReportWarning("%s file, device %s, area %s: the map from 0x%X to 0x%X is too large for an image", kDeviceFile,
                      device.c_str(), name.c_str(), area->GetRanges().front().first, area->GetRanges().back().last);
    }
    return area;
}

}  // namespace

std::optional<std::vector<MemoryArea>> BuildAreas(const std::string& device, const PluginEntryTable& plugin) {
    const std::string tabs = "DEVICE." + device + ".Tessik.Tab";
    const auto names = config::List(kDeviceFile, tabs, config::kLongestList);
    if (!names.tooLong && (!names || names->empty())) {
        ReportError("%s file, device %s: the section %s is missing or holds no area", kDeviceFile, device.c_str(),
                    tabs.c_str());
    }
    if (!names || names->empty()) return std::nullopt;

    std::vector<MemoryArea> areas;
    for (const std::string& name : *names) {
        auto area = BuildArea(device, tabs, name, plugin);
        if (!area) return std::nullopt;
        areas.push_back(std::move(*area));
    }
    return areas;
}

std::optional<std::vector<ProtectionEntry>> LoadProtections(const std::string& device) {
    auto protections = config::ReadProtections("DEVICE." + device + ".Tessik.Tab", true);
    if (!protections) return std::nullopt;
    std::vector<ProtectionEntry> entries;
    for (config::Protection& protection : *protections) {
        entries.push_back({std::move(protection.name), std::move(protection.addresses)});
    }
    return entries;
}

}  // namespace kelmora::engine
