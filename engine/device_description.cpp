#include "engine/device_description.h"

#include "engine/section_path.h"
#include "services/configuration.h"
#include "services/messages.h"

namespace kelmora::engine {
namespace {

using config::kDeviceFile;

constexpr size_t kLongestMemType = 35;
constexpr size_t kLongestProtectionList = 1023;
constexpr size_t kLongestAddressCount = 23;
constexpr size_t kLongestAddress = 27;

constexpr size_t kMostProtections = 20;
constexpr uint32_t kMostProtectedAddresses = 100;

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
    const auto mapSection = SectionPath({tabs, name, "Map"});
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

class ProtectionReader {
public:
    void ReadArea(const std::string& device, const std::string& area) {
        const auto section = Checked(SectionPath({"DEVICE", device, "Tessik.Tab", area, "Protection"}));
        if (!section) return;
        const auto names = config::List(kDeviceFile, *section, kLongestProtectionList);
        limitBroken |= names.tooLong;
        if (!names) return;

        for (const std::string& name : *names) {
            if (!ReadEntry(device, *section, name)) return;
        }
    }

    std::vector<ProtectionEntry> entries;
    bool limitBroken = false;

private:
    bool ReadEntry(const std::string& device, const std::string& protections, const std::string& name) {
        const auto section = Checked(SectionPath({protections, name}));
        const auto count = section ? Number(*section, "NbAddr", kLongestAddressCount) : std::nullopt;
        if (!count) return false;

        ProtectionEntry entry{name};
        for (uint32_t i = 1; i <= std::min(*count, kMostProtectedAddresses); ++i) {
            const std::string key = Format("Addr%u", i);
            const auto text = Text(*section, key, kLongestAddress);
            if (!text) return false;
            const auto address = WholeNumber(*text);
            if (!address) {
                // Protecting address 0 in its place would guard the wrong byte and leave the right one open.
                ReportWarning("%s file, device %s: the key %s.%s is no address (%s); protection %s is not used",
                              kDeviceFile, device.c_str(), section->c_str(), key.c_str(), text->c_str(), name.c_str());
                return true;
            }
            entry.addresses.push_back(*address);
        }
        entries.push_back(std::move(entry));
        return true;
    }

    std::optional<uint32_t> Number(const std::string& section, const std::string& key, size_t limit) {
        const auto text = Text(section, key, limit);
        if (!text) return std::nullopt;
        return ParseNumber(*text).value_or(0);
    }

    std::optional<std::string> Text(const std::string& section, const std::string& key, size_t limit) {
        auto text = config::Value(kDeviceFile, section, key, limit);
        if (text) return std::move(*text);

        limitBroken |= text.tooLong;
        if (!text.tooLong) ReportWarning("%s", config::LastError().c_str());
        return std::nullopt;
    }

    /// A number with nothing after it, in 32 bits.
    static std::optional<uint32_t> WholeNumber(std::string_view text) {
        const auto number = TakeNumber(text);
        return number && Trim(text).empty() ? number : std::nullopt;
    }

    std::optional<std::string> Checked(std::optional<std::string> path) {
        limitBroken |= !path;
        return path;
    }
};

}  // namespace

std::optional<std::vector<MemoryArea>> BuildAreas(const std::string& device, const PluginEntryTable& plugin) {
    const std::string tabs = "DEVICE." + device + ".Tessik.Tab";
    const auto names = config::List(kDeviceFile, tabs, kLongestList);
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

std::optional<std::vector<ProtectionEntry>> LoadProtections(const std::string& device,
                                                            const std::vector<MemoryArea>& areas) {
    ProtectionReader reader;
    for (const MemoryArea& area : areas) reader.ReadArea(device, area.GetName());
    if (reader.limitBroken) return std::nullopt;

    if (reader.entries.size() > kMostProtections) {
        ReportWarning("Device %s has more than %zu protections: %s and those after it are ignored", device.c_str(),
                      kMostProtections, reader.entries[kMostProtections].name.c_str());
        reader.entries.resize(kMostProtections);
    }
    return std::move(reader.entries);
}

}  // namespace kelmora::engine
