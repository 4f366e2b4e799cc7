#include "plugin-jtagswd/device/device_settings.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "services/configuration.h"
#include "services/messages.h"

namespace kelmora::jtagswd {
namespace {

constexpr size_t kLongestKeyName = 43;
constexpr size_t kLongestValue = 255;
constexpr uint32_t kMostOptionBytes = 32;
constexpr uint32_t kNoAddress = 0xFFFFFFFF;
constexpr uint8_t kNoValue = 0xFF;

/// The plug-in's keys of one device. A key that is missing, or is no number, gives its default.
class DeviceKeys {
public:
    explicit DeviceKeys(std::string name) : name_(std::move(name)) {}

    void Enter(const char* file, const char* section) {
        file_ = file;
        section_ = "DEVICE." + name_ + ".BRENK." + section;
    }

    uint32_t Hex(const std::string& key, uint32_t fallback) { return Number(key, 16, fallback); }
    uint32_t Decimal(const std::string& key) { return Number(key, 10, 0); }
    bool Flag(const std::string& key) { return Hex(key, 0) == 1; }

    /// False when a value was too long to read, which has been reported.
    [[nodiscard]] bool AllRead() const { return allRead_; }

private:
    uint32_t Number(const std::string& key, int base, uint32_t fallback) {
        const auto text = config::Value(file_, section_, key, kLongestValue);
        allRead_ &= !text.tooLong;
        if (!text) return fallback;

        char* end = nullptr;
        const unsigned long long number = std::strtoull(text->c_str(), &end, base);
        return end == text->c_str() ? fallback
                                    : static_cast<uint32_t>(std::min<unsigned long long>(number, UINT32_MAX));
    }

    std::string name_;
    const char* file_ = nullptr;
    std::string section_;
    bool allRead_ = true;
};

void ReadOptionByteTable(DeviceKeys& keys, DeviceSettings& settings) {
    keys.Enter(config::kDeviceFile, "OPB");  // Also for a custom device.
    if (settings.optionByteCount == 0) return;
    settings.firstOptionAddress = keys.Hex("Addr1", kNoAddress);
    settings.lastOptionAddress = keys.Hex(Format("Addr%u", settings.optionByteCount), kNoAddress);

    const uint32_t protectionByte = keys.Hex("ProtectionByte", 0);
    if (protectionByte < 1 || protectionByte > settings.optionByteCount) return;
    const auto unprotected = static_cast<uint8_t>(keys.Hex("ProtectionPos", kNoValue));
    if (unprotected != kNoValue) settings.unprotectedValue = unprotected;
}

void ReadParameters(DeviceKeys& keys, DeviceSettings& settings) {
    settings.chip.id = keys.Hex("DeviceDie", 0);
    if (const Chip* chip = FindChip(settings.chip.id)) settings.chip = *chip;
    settings.flashSizeKb = keys.Decimal("Flh_Size");
    settings.hasProtectionLevel2 = keys.Flag("DeviceHasProtLevel2");
    settings.optionLockInControl = keys.Flag("OPTLOCKinFLHCR");

    FlashRegisters& registers = settings.registers;
    const std::pair<const char*, uint32_t&> addresses[] = {
        {"DevIdAddr", settings.deviceIdAddress},
        {"LockAddr", settings.lockAddress},
        {"FlhAccAddr", registers.access},
        {"FlhFKEYAddr", registers.key},
        {"FlhOPTKEYAddr", registers.optionKey},
        {"FlhSRAddr", registers.status},
        {"FlhCRAddr", registers.control},
        {"FlhARAddr", registers.address},
        {"FlhOBRAddr", registers.options},
        {"FlhWRPRAddr", registers.writeProtection[0]},
        {"FlhWRPR1Addr", registers.writeProtection[1]},
        {"FlhWRPR2Addr", registers.writeProtection[2]},
        {"FlhWRPR3Addr", registers.writeProtection[3]},
        {"FlhFKEY2Addr", registers.secondBankKey},
        {"FlhPEKEYAddr", registers.programEraseKey},
        {"FlhOptCRAddr", registers.optionControl},
        {"FlhOptCR2Addr", registers.optionControl2},
        {"FlhOptCR3Addr", registers.optionControl3},
    };
    for (const auto& [key, address] : addresses) address = keys.Hex(key, address);
}

}  // namespace

std::optional<DeviceSettings> ReadDeviceSettings(const std::string& device, const DeviceSettings& previous) {
    const char* file = device.find('*') != std::string::npos ? config::kCustomFile : config::kDeviceFile;
    const auto alias = config::Value(file, "ALIAS", device, kLongestKeyName);
    if (alias.tooLong) return std::nullopt;
    DeviceKeys keys(alias.value_or(device));

    DeviceSettings settings;
    settings.firstOptionAddress = previous.firstOptionAddress;
    settings.lastOptionAddress = previous.lastOptionAddress;
    settings.chip.eraseUnit = previous.chip.eraseUnit;

    keys.Enter(file, "OPB");
    settings.optionByteCount = keys.Decimal("NbOptionByte");
    if (settings.optionByteCount > kMostOptionBytes) {
        ReportError("Too many option bytes: %u is the maximum.\n", kMostOptionBytes);
        return std::nullopt;
    }
    ReadOptionByteTable(keys, settings);

    keys.Enter(file, "TESTMODE");
    settings.protectedDeviceRule =
        ProtectedDeviceRule{keys.Hex("Type", static_cast<uint32_t>(settings.protectedDeviceRule))};

    keys.Enter(file, "PARAMETERS");
    ReadParameters(keys, settings);
    if (!keys.AllRead()) return std::nullopt;
    return settings;
}

}  // namespace kelmora::jtagswd
