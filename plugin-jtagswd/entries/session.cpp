#include "plugin-jtagswd/entries/session.h"

#include "plugin-jtagswd/flash/protection_reader.h"
#include "plugin-jtagswd/probe/cortex_m.h"
#include "services/configuration.h"
#include "services/messages.h"

namespace kelmora::jtagswd {
namespace {

constexpr size_t kLongestPluginName = 259;

constexpr char kUpgradeHow[] =
    "update the Dravik firmware with DravikUpgrade.exe utility and reboot the Dravik with USB cable.";

bool RequireFile(const RoutineFile& file) {
    std::error_code ignored;
    return std::filesystem::exists(platform::Locate(platform::ProductFolder(), file.name), ignored)
        || ReportError("Cannot find %s file. Reinstall the software.\n", file.name);
}

bool RequireRoutines(const Chip& chip) {
    if (chip.loader == Loader::NoLoader) return true;
    const bool loaderFound = RequireFile(LoaderOf(chip));
    const bool blankCheckFound = !FamilyOf(chip).blankCheckRoutine || RequireFile(kBlankCheckFile);
    return loaderFound && blankCheckFound;
}

/// Empty when the operation can go on.
std::string ToolFailure(ToolStatus status, const ToolSettings& tool) {
    switch (status) {
        case ToolStatus::NoDriver: return "Dravik DLL not found. Please, re-install the software.";
        case ToolStatus::NoProbe:
            return "Cannot communicate with the tool.\nWrong tool selection or check your connections.";
        case ToolStatus::FirmwareTooOld: return Format("The Dravik firmware is too old.\nYou must %s", kUpgradeHow);
        case ToolStatus::UsbError: return "Dravik error (USB communication error).";
        case ToolStatus::Other: return "Dravik error.";
        case ToolStatus::UnknownTarget:
            return Format("Dravik error (unknown mcu target).%s",
                          tool.IsJtag() ? "\nCheck that the JTAG is connected or try SWD protocol (Fenwex and Tarnel "
                                          "boards support only SWD)."
                                        : "");
        default: return {};
    }
}

}  // namespace

bool Session::SetHard(const std::string& hardware, const std::string& protocol) {
    target.tool.protocol = protocol;
    const std::string section = "TOOLS.PROGRAMER." + hardware + ".PROTOCOLLIST." + protocol;
    return config::Value(config::kToolsFile, section, "Brenk", kLongestPluginName).has_value();
}

bool Session::SetDevice(const std::string& name) {
    // Nothing that the last device's option programming asked for concerns this one.
    target.protection = {};
    target.requests = {};
    dialog.EnableReadWarning(preferences_ & kProtectionWarnings);
    dialog.EnableChipWarning(preferences_ & kProtectionWarnings);

    const auto settings = ReadDeviceSettings(name, target.device);
    target.device = settings.value_or(DeviceSettings{});
    return settings && RequireRoutines(settings->chip);
}

bool Session::SetPreferences(int mask, int on) {
    if (on == 1) preferences_ |= mask;
    if (on == 0) preferences_ &= ~mask;
    dialog.EnableReadWarning(preferences_ & kProtectionWarnings);
    return on == 0 || on == 1;
}

bool Session::InitDevice() {
    target.protection.readProtected = false;
    return OpenTool()
        && (target.InitTarget() || ReportError("Cannot communicate with the device !\n%s", ConnectionAdvice().c_str()))
        && CheckDeviceId() && (target.device.optionByteCount == 0 || ReadProtection());
}

// Without the protection state no operation can tell what the chip allows, nor why it refuses.
bool Session::ReadProtection() {
    return ReadProtectionState(target)
        || ReportError("Cannot read the Option Bytes of the device !\n%s", ConnectionAdvice().c_str());
}

bool Session::OpenTool() {
    const ToolStatus status = target.OpenTool();
    if (status == ToolStatus::FirmwareNotLatest) {
        ReportWarning("Warning: Old Dravik firmware version detected.\nYou can %s", kUpgradeHow);
    }
    const std::string failure = ToolFailure(status, target.tool);
    if (failure.empty()) return true;
    ReportError("%s", failure.c_str());
    target.CloseTool();
    return false;
}

std::string Session::ConnectionAdvice() const {
    std::string advice;
    if (target.tool.IsJtag() || target.tool.IsSwd()) {
        const char* protocol = target.tool.protocol.c_str();
        advice = Format("Check the %s cable connection and check all the needed pin connections on the %s connector.\n"
                        "Reboot the Dravik with USB cable.\n",
                        protocol, protocol);
    }
    if (target.device.hasProtectionLevel2) {
        advice += "\nIf the device has been programmed with Protection Level 2, no more communication is possible.\n";
    }
    return advice;
}

bool Session::CheckDeviceId() {
    const DeviceSettings& device = target.device;
    wrongDevice_ = false;
    if (romDeviceMode || device.chip.id == 0) return true;

    uint32_t word = 0;
    bool read = target.ReadWord(device.deviceIdAddress, word);
    uint32_t id = DeviceIdIn(word, FamilyOf(device.chip).idInHighBits);
    if (HasTwin(id)) {
        read = target.ReadWord(cortex::kCpuid, word);
        id = TellTwinsApart(word);
    }
    wrongDevice_ = !read || id != device.chip.id;
    return !wrongDevice_
        || ReportError("%s ! Check the configuration or the device !\n\n",
                       read ? "Wrong device selected" : "Error checking device");
}

bool Session::InitForReading() {
    return InitDevice() && (romDeviceMode || !target.protection.readProtected || RefuseProtectedDevice());
}

bool Session::AllowsAccessTo(uint8_t memType) const {
    return !romDeviceMode || memType != MEM_TYPE_OPB
        || ReportError("ROM device mode selected: OPTION BYTE access not allowed !");
}

void Session::WarnOfUnknownVoltage(const char* activity) const {
    if (!FamilyOf(target.device.chip).voltageDecides || target.VoltageMeasured()) return;
    ReportWarning("*** WARNING: %s is guaranteed if VDD of device is between 2.7V and 3.6V", activity);
    ReportWarning("             If VDD is lower than 2.7V, use a Dravik V2 dongle hardware ***");
}

bool RefuseProtectedDevice() {
    ReportError("The device is protected");
    ReportWarning("Operation aborted");
    return false;
}

}  // namespace kelmora::jtagswd
