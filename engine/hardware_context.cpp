#include "engine/hardware_context.h"

#include <algorithm>
#include <array>

#include "services/messages.h"

namespace kelmora::engine {
namespace {

struct ProgMode {
    ProgModeCode code;
    bool hasValue = false;
};

/// In the order in which the plug-in hears of them.
constexpr std::array<ProgMode, 12> kProgModes{{
    {PROG_MODE_ECC_ON},
    {PROG_MODE_ECC_OFF},
    {PROG_MODE_READ_LOOP, true},
    {PROG_MODE_WRITE_LOOP, true},
    {PROG_MODE_GLB, true},
    {PROG_MODE_HALF, true},
    {PROG_MODE_BYTE},
    {PROG_MODE_BLOCK_ERASE},
    {PROG_MODE_NO_RESET_AFTER_PROG},
    {PROG_MODE_LOAD_OPTION},
    {PROG_MODE_EXT_VCG},
    {PROG_MODE_COUNT_BITS},
}};

}  // namespace

bool HardwareContext::LoadPlugin(const std::string& fileName) {
    platform::Library module(fileName);
    if (!module) {
        ReportError("%s", module.Error().c_str());
        return ReportError("Cannot load %s", fileName.c_str());
    }
    if (!plugin_.Bind(module, fileName)) return false;
    module_ = std::move(module);
    return true;
}

void HardwareContext::ReleaseHardware() {
    hardSelected_ = deviceSelected_ = areasUsable_ = false;
    deviceName_.clear();
    areas_.clear();
    plugin_ = {};
    module_ = {};
}

void HardwareContext::RetireDevice() {
    areasUsable_ = false;
    deviceName_.clear();
    protections_.clear();
    FSetProtectedAddress(0, nullptr, PELTO_FORGET_ALL);
}

int HardwareContext::SetHard(const std::string& hardware, const std::string& protocol) {
    const int result = plugin_.HSetHard(hardware.c_str(), protocol.c_str());
    hardSelected_ = result != 0;
    return result;
}

bool HardwareContext::SetDevice(const std::string& name) {
    deviceSelected_ = plugin_.HSetDevice(name.c_str()) != 0;
    if (!deviceSelected_) return false;
    ReplayModes();

    auto areas = BuildAreas(name, plugin_);
    auto protections = areas ? LoadProtections(name) : std::nullopt;
    if (!protections) return false;
    areas_ = std::move(*areas);
    areasUsable_ = true;
    deviceName_ = name;
    protections_ = std::move(*protections);

    FSetProtectedAddress(0, nullptr, PELTO_FORGET_ALL);
    SetProtection(std::nullopt, 1);
    return true;
}

void HardwareContext::ReplayModes() const {
    plugin_.HSetRomDeviceMode(romDeviceMode_);
    for (const ProgMode& mode : kProgModes) {
        const auto set = progModes_.find(mode.code);
        if (set != progModes_.end()) plugin_.HSetProgMode(mode.code, mode.hasValue ? set->second : 0);
    }
}

void HardwareContext::SetProtection(std::optional<std::string_view> name, int value) {
    for (const ProtectionEntry& entry : protections_) {
        if (name && (entry.name != *name || entry.addresses.empty())) continue;
        const auto count = static_cast<uint8_t>(entry.addresses.size());
        plugin_.HSetProtect(count, entry.addresses.data(), value);
        FSetProtectedAddress(count, entry.addresses.data(), value);
    }
}

bool HardwareContext::SetProgMode(uint8_t code, int value) {
    if (std::ranges::none_of(kProgModes, [code](const ProgMode& mode) { return mode.code == code; })) return false;
    progModes_[code] = value;
    return true;
}

MemoryArea* HardwareContext::GetArea(int index) {
    return areasUsable_ && index >= 0 && index < std::ssize(areas_) ? &areas_[index] : nullptr;
}

std::optional<int> HardwareContext::FindArea(std::string_view name) const {
    const auto area = std::ranges::find(areas_, name, &MemoryArea::GetName);
    if (!areasUsable_ || area == areas_.end()) return std::nullopt;
    return static_cast<int>(area - areas_.begin());
}

}  // namespace kelmora::engine
