#include "plugin-jtagswd/probe/probe_link.h"

#include <algorithm>
#include <string>

#include "common/error_log.h"

namespace kelmora::jtagswd {
namespace {

using enum ProbeResultCode;

constexpr uint32_t kV1ProductId = 0x3744;
constexpr int kOldestV1Firmware = 11;
constexpr int kLatestV1Firmware = 13;
constexpr int kLatestV2Firmware = 24;

constexpr uint32_t kStatusOk = 0x80;
constexpr uint32_t kAccessPortFaults[] = {17, 24, 25, 26};

constexpr struct {
    uint32_t status;
    ProbeResultCode result;
    const char* text;
} kKnownFailures[] = {
    {4, UnknownTarget, "Unknown JTAG chain detected on target: check JTAG connection"},
    {5, NoTarget, "No target device detected: check JTAG signals"},
    {9, NoTarget, "Error getting target IDCODE: if SWD, check SWD connection"},
    {27, AccessPortInUse, "The selected Access Port is already in use"},
    {28, TraceOwner, "The caller is becoming the new owner of trace Access Ports"},
    {29, BadParameter, "Incorrect Access Port index"},
};

std::string Spell(const probe_request_t& request) {
    std::string text;
    for (size_t i = 0; i < request.cdbLength; ++i) text += Format("%s%02X", i > 0 ? " " : "", request.cdb[i]);
    return text;
}

}  // namespace

ProbeResultCode cProbeLink::Open(const platform::Path& folder, int instance) {
    RETURN_ON_FAILURE(LoadDriver(folder));
    if (!opened_) RETURN_ON_FAILURE(OpenUsb(instance));
    return CheckFirmware();
}

void cProbeLink::Close() {
    Disconnect();
    CloseUsb();
    ErrorLog().Dump();
    driver_.reset();
    probeCount_ = 0;
    fpbSlots_.clear();
}

ProbeResultCode cProbeLink::LoadDriver(const platform::Path& folder) {
    if (!driver_) driver_ = ProbeDriver::Load(folder);
    if (!driver_) return NoDriver;
    if (probeCount_ != 0) return Ok;

    const int enumeration = driver_->Enumerate();
    const int count = driver_->CountProbes();
    if (count == 0) {
        ErrorLog().Print("No Dravik device detected on the USB");
        return NotOpened;
    }
    if (enumeration == kDravikNoPermission) {
        ErrorLog().Print("Lack of permission during enumeration");
        return NoPermission;
    }
    if (enumeration != kDravikSuccess) {
        ErrorLog().Print("Error during enumeration");
        return EnumerationFailed;
    }
    probeCount_ = count;
    return Ok;
}

ProbeResultCode cProbeLink::OpenUsb(int instance) {
    if (instance < 0 || instance >= probeCount_) {
        ErrorLog().Print("Bad Dravik instance id (%d > %d)", instance, probeCount_ - 1);
        return CannotOpen;
    }
    const int opening = driver_->Open(instance);
    if (opening == kDravikNotSupported) {
        ErrorLog().Print("Device not supported on current platform");
        return UnsupportedPlatform;
    }
    if (opening != kDravikSuccess) {
        ErrorLog().Print("Dravik device USB connection failure");
        return CannotOpen;
    }
    opened_ = true;

    const ProbeResultCode result = GetVersion();
    if (Succeeded(result)) {
        ErrorLog().Print("Dravik/V%d device detected", isV2_ ? 2 : 1);
    } else {
        ErrorLog().Print("Dravik get version failure");
        CloseUsb();
    }
    return result;
}

ProbeResultCode cProbeLink::GetVersion() {
    std::array<uint8_t, 6> answer{};
    RETURN_ON_FAILURE(SendCommand(ProbeCommand(Opcode::GetVersion).Receiving(answer)));

    const int versions = answer[0] << 8 | answer[1];  // The one big-endian field.
    probeVersion_ = versions >> 12;
    firmware_ = versions >> 6 & 0x3F;
    isV2_ = MakeWord(answer[4], answer[5]) != kV1ProductId;
    return Ok;
}

ProbeResultCode cProbeLink::CheckFirmware() const {
    if (probeVersion_ == 1 && firmware_ < kOldestV1Firmware) {
        ErrorLog().Print("The detected QOR32 firmware version (V1.J%d) is too old for the PC software (V1.J%d min "
                         "expected): use DravikUpgrade.exe",
                         firmware_, kOldestV1Firmware);
        return FirmwareTooOld;
    }
    if ((probeVersion_ == 1 && firmware_ < kLatestV1Firmware)
        || (probeVersion_ == 2 && firmware_ < kLatestV2Firmware)) {
        ErrorLog().Print("The detected QOR32 firmware version (V%d.J%d) is compatible with PC software but is not the "
                         "most recent one",
                         probeVersion_, firmware_);
        return FirmwareNotLatest;
    }
    return Ok;
}

void cProbeLink::CloseUsb() {
    if (opened_ && driver_->Close() != kDravikSuccess) ErrorLog().Print("Error closing USB communication");
    opened_ = false;
    connected_ = false;
}

ProbeResultCode cProbeLink::SendCommand(const ProbeCommand& command) {
    if (!opened_) return NotOpened;
    const std::lock_guard lock(commandLock_);

    probe_request_t request = command.Request();
    const int result = driver_->Send(request);
    if (result == kDravikSuccess) return Ok;
    ErrorLog().Print("USB communication error (%d) after target cmd %s", result, Spell(command.Request()).c_str());
    return UsbError;
}

ProbeResultCode cProbeLink::Query(ProbeCommand command, ByteSpan answer) {
    RETURN_ON_FAILURE(SendCommand(command.Receiving(answer)));
    return DecodeStatus(command, MakeWord(answer[0], answer[1]));
}

ProbeResultCode cProbeLink::Execute(const ProbeCommand& command) {
    std::array<uint8_t, 2> status{};
    return Query(command, status);
}

ProbeResultCode cProbeLink::QueryWord(const ProbeCommand& command, uint32_t& value) {
    std::array<uint8_t, 8> answer{};
    RETURN_ON_FAILURE(Query(command, answer));
    value = WordAt(answer, 4);
    return Ok;
}

ProbeResultCode cProbeLink::DecodeStatus(const ProbeCommand& command, uint32_t status) {
    if (status == kStatusOk) return Ok;
    for (const auto& known : kKnownFailures) {
        if (known.status != status) continue;
        ErrorLog().Print("%s", known.text);
        return known.result;
    }
    if (std::ranges::count(kAccessPortFaults, status) != 0) {
        ErrorLog().Print("Access Port fault: 0x%02x", status);
        return AccessPortFault;
    }
    ErrorLog().Print("Error (0x%x) after target cmd %s", status, Spell(command.Request()).c_str());
    return CommandFailed;
}

}  // namespace kelmora::jtagswd
