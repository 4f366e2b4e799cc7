#include "services/protections.h"

#include <algorithm>

#include "platform/text.h"
#include "services/configuration.h"
#include "services/messages.h"

namespace kelmora::config {
namespace {

constexpr size_t kLongestProtectionList = 1023;
constexpr size_t kLongestAddressCount = 23;
constexpr size_t kLongestAddress = 27;

class ProtectionReader {
public:
    explicit ProtectionReader(bool report) : report_(report) {}

    void ReadArea(const std::string& tabs, const std::string& area) {
        const auto section = Checked(SectionPath({tabs, area, "Protection"}, report_));
        if (!section) return;
        const auto names = List(kDeviceFile, *section, kLongestProtectionList);
        limitBroken |= names.tooLong;
        if (!names) return;

        for (const std::string& name : *names) {
            // A faulty protection is only its own loss: those after it, such as lock bytes, keep their guard.
            if (auto entry = ReadEntry(*section, area, name)) entries.push_back(std::move(*entry));
        }
    }

    std::vector<Protection> entries;
    bool limitBroken = false;

private:
    std::optional<Protection> ReadEntry(const std::string& protections, const std::string& area,
                                        const std::string& name) {
        const auto section = Checked(SectionPath({protections, name}, report_));
        const auto count = section ? Text(*section, "NbAddr", kLongestAddressCount) : std::nullopt;
        if (!count) return std::nullopt;

        const auto number = WholeNumber(*count);
        if (!number) {
            // Read as no addresses, it would keep the protection's name and guard nothing.
            if (report_) {
                ReportWarning("%s file: the key %s.NbAddr is no count (%s); protection %s is not used", kDeviceFile,
                              section->c_str(), count->c_str(), name.c_str());
            }
            return std::nullopt;
        }
        Protection entry{area, name, {}};
        const uint32_t wanted = std::min(*number, kMostProtectedAddresses);
        for (uint32_t i = 1; i <= wanted; ++i) {
            const std::string key = Format("Addr%u", i);
            const auto text = Text(*section, key, kLongestAddress);
            if (!text) return std::nullopt;
            const auto address = WholeNumber(*text);
            if (!address) {
                // Protecting address 0 in its place would guard the wrong byte and leave the right one open.
                if (report_) {
                    ReportWarning("%s file: the key %s.%s is no address (%s); protection %s is not used", kDeviceFile,
                                  section->c_str(), key.c_str(), text->c_str(), name.c_str());
                }
                return std::nullopt;
            }
            entry.addresses.push_back(*address);
        }
        return entry;
    }

    std::optional<std::string> Text(const std::string& section, const std::string& key, size_t limit) {
        auto text = Value(kDeviceFile, section, key, limit);
        if (text) return std::move(*text);

        limitBroken |= text.tooLong;
        if (!text.tooLong && report_) ReportWarning("%s", LastError().c_str());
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

    bool report_;
};

}  // namespace

std::optional<std::vector<Protection>> ReadProtections(const std::string& tabs, bool report) {
    const auto areas = List(kDeviceFile, tabs, kLongestList);
    if (!areas) return std::nullopt;

    ProtectionReader reader(report);
    for (const std::string& area : *areas) reader.ReadArea(tabs, area);
    if (reader.limitBroken) return std::nullopt;

    if (reader.entries.size() > kMostProtections) {
        if (report) {
            ReportWarning("%s has more than %zu protections: %s and those after it are ignored", tabs.c_str(),
                          kMostProtections, reader.entries[kMostProtections].name.c_str());
        }
        reader.entries.resize(kMostProtections);
    }
    return std::move(reader.entries);
}

}  // namespace kelmora::config
