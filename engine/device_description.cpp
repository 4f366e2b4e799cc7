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

std::optional<MemoryArea> BuildArea(const std::string& tabs, const std::string& name, const PluginEntryTable& plugin) {
    if (name.empty()) {
        ReportError("a section name cannot be empty");
        return std::nullopt;
    }
    const auto mapSection = SectionPath({tabs, name, "Map"});
    if (!mapSection) return std::nullopt;

    const auto memType = config::Value(kDeviceFile, tabs + "." + name, "MemType", kLongestMemType);
    const auto map = config::Section(kDeviceFile, *mapSection, config::kLongestMap);
    uint8_t code = MEM_TYPE_UNSET;
    if (!memType || !map || !plugin.HGetMemType(memType->c_str(), &code)) return std::nullopt;
    return MemoryArea::Init(name, code, *map);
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
            if (!ReadEntry(*section, name)) return;
        }
    }

    std::vector<ProtectionEntry> entries;
    bool limitBroken = false;

private:
    bool ReadEntry(const std::string& protections, const std::string& name) {
        const auto section = Checked(SectionPath({protections, name}));
        const auto count = section ? Number(*section, "NbAddr", kLongestAddressCount) : std::nullopt;
        if (!count) return false;

        ProtectionEntry entry{name};
        for (uint32_t i = 1; i <= std::min(*count, kMostProtectedAddresses); ++i) {
            const auto address = Number(*section, Format("Addr%u", i), kLongestAddress);
            if (!address) return false;
            entry.addresses.push_back(*address);
        }
        entries.push_back(std::move(entry));
        return true;
    }

    std::optional<uint32_t> Number(const std::string& section, const std::string& key, size_t limit) {
        const auto text = config::Value(kDeviceFile, section, key, limit);
        if (text) return ParseNumber(*text).value_or(0);

        limitBroken |= text.tooLong;
        if (!text.tooLong) ReportWarning("%s", config::LastError().c_str());
        return std::nullopt;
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
    if (!names || names->empty()) return std::nullopt;

    std::vector<MemoryArea> areas;
    for (const std::string& name : *names) {
        auto area = BuildArea(tabs, name, plugin);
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
