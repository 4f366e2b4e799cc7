#include "engine/engine.h"

#include <algorithm>

#include "services/configuration.h"
#include "services/messages.h"

namespace kelmora::engine {
namespace {

constexpr size_t kLongestPluginName = 31;

bool RequireListed(const char* file, const char* section, const char* kind, const std::string& name) {
    const auto names = config::List(file, section, config::kLongestList);
    if (!names) return names.ReportFailure();
    return std::ranges::count(*names, name) != 0 || ReportError("%s %s not found in %s file", kind, name.c_str(), file);
}

}  // namespace

int Engine::SelectHard(const std::string& hardware, const std::string& protocol, bool demo) {
    current_->ReleaseHardware();
    current_ = demo ? &demo_ : &real_;

    if (!RequireListed(config::kToolsFile, "TOOLS.PROGRAMER", "Hardware", hardware)) return 0;
    const auto section = config::SectionPath({"TOOLS.PROGRAMER", hardware, "PROTOCOLLIST", protocol});
    if (!section) return 0;
    const auto pluginName = config::Value(config::kToolsFile, *section, "Brenk", kLongestPluginName);
    if (!pluginName) return pluginName.ReportFailure();

    return current_->LoadPlugin(*pluginName) ? current_->SetHard(hardware, protocol) : 0;
}

bool Engine::SelectDevice(const std::string& device) {
    // Should this fail, the caller must not go on with the last device's areas or protections by mistake.
    current_->RetireDevice();

    const auto name = config::ResolveAlias(config::kDeviceFile, device);
    return name && RequireListed(config::kDeviceFile, "DEVICE", "Device", *name) && RequireHardware()
        && current_->SetDevice(*name);
}

bool Engine::SetProtection(std::string_view name, int value) {
    if (!RequireHardware()) return false;
    if (!current_->IsDeviceSelected()) return ReportError("Select a device first");
    current_->SetProtection(name, value);
    return true;
}

bool Engine::RequireHardware() const {
    return current_->IsHardwareSelected() || ReportError("Select a hardware programming system first");
}

MemoryArea* Engine::RequireArea(int index) {
    MemoryArea* area = current_->GetArea(index);
    if (!area) ReportError("The Specified memory space is not available");
    return area;
}

MemoryArea* Engine::RequireAreaOfDevice(int index) {
    MemoryArea* area = current_->GetArea(index);
    if (area) return area;
    if (current_->DeviceName().empty()) {
        ReportError("There is no area %d: no device is selected", index);
    } else {
        ReportError("Device %s has no area %d", current_->DeviceName().c_str(), index);
    }
    return nullptr;
}

}  // namespace kelmora::engine
