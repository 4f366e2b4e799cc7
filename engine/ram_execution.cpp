#include "engine/ram_execution.h"

#include "engine/image_buffer.h"
#include "services/configuration.h"
#include "services/messages.h"

namespace kelmora::engine {
namespace {

constexpr size_t kLongestRamMap = 255;

// RAM that starts this low is laid out from address 0, so the buffer has that many bytes to spare.
constexpr uint32_t kLowRamLimit = 256;

std::optional<AddressRange> ram;

/// Ascending, and not across 0x80000000: plug-ins may take addresses as signed or as unsigned numbers.
bool IsOrdered(uint32_t first, uint32_t last) {
    return first <= last && static_cast<int32_t>(first) <= static_cast<int32_t>(last);
}

std::optional<AddressRange> ReadRamRange(const std::string& devicePrefix) {
    const auto section = config::SectionPath({devicePrefix, "RamExec.Map"});
    if (!section) return std::nullopt;

    const auto lines = config::Section(config::kDeviceFile, *section, kLongestRamMap);
    for (const std::string& line : lines.value_or(config::Lines{})) {
        if (line.find('[') == std::string::npos) continue;
        const auto range = config::ParseMapLine(line);
        return range && IsOrdered(range->first, range->last) && range->last != UINT32_MAX ? range : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

int ExecuteInRam(const PluginEntryTable& plugin, const std::string& path, const std::string& devicePrefix) {
    ram = ReadRamRange(devicePrefix);
    if (!ram) return ReportError("The memory map is not correctly defined");

    const ImageBuffer buffer = AllocateImage(size_t{ram->last - ram->first} + 1 + kLowRamLimit);
    if (!buffer) return ReportError("Not enough memory available");

    FSetVerifyCallBack(IsSpanInRam);
    ReportMessage("\nExecute a file in RAM: Begin");
    ReportMessage("Execute a file in RAM: Reading file %s", path.c_str());

    uint8_t* base = ImageBase(buffer, ram->first <= kLowRamLimit ? 0 : ram->first);
    const int result = FLoadFile(path.c_str(), base) ? plugin.HRamExec(buffer.get(), ram->first, ram->last) : 0;
    ReportMessage("Execute a file in RAM: End");
    return result;
}

int IsSpanInRam(uint32_t first, uint32_t last) {
    return ram && ram->first <= first && first <= last && last <= ram->last;
}

}  // namespace kelmora::engine
