#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "plugin-jtagswd/device/chip_table.h"
#include "plugin-jtagswd/device/sizes.h"

namespace kelmora::jtagswd {

/// The addresses of the flash interface's registers; 0 for one that the device lacks.
struct FlashRegisters {
    uint32_t access = 0x40022000;
    uint32_t key = 0x40022004;
    uint32_t optionKey = 0x40022008;
    uint32_t status = 0x4002200C;
    uint32_t control = 0x40022010;
    uint32_t address = 0x40022014;
    uint32_t options = 0x4002201C;
    std::array<uint32_t, 4> writeProtection{0x40022020, 0x40023C80, 0x40023C84, 0x40023C88};
    uint32_t secondBankKey = 0;
    uint32_t programEraseKey = 0;
    uint32_t optionControl = 0;
    uint32_t optionControl2 = 0;
    uint32_t optionControl3 = 0;
};

/// Which memories of a read-protected device are refused for programming. Any other value refuses none.
enum class ProtectedDeviceRule : uint32_t { All = 0, Eeproms = 1, AllButOptions = 2 };

/// What the configuration files say about the selected device.
struct DeviceSettings {
    /// The row of the device's identifier. One without a row has no family and no loader.
    Chip chip{.eraseUnit = 1_KiB, .flashSize = 2048_KiB};
    uint32_t flashSizeKb = 0;
    uint32_t deviceIdAddress = 0xE0042000;
    FlashRegisters registers;
    bool optionLockInControl = false;

    uint32_t optionByteCount = 0;
    uint32_t firstOptionAddress = 0x1FFFF800;
    uint32_t lastOptionAddress = 0x1FFFF800;

    uint32_t lockAddress = 0x1FFFF800;        ///< Of the read-protection byte.
    std::optional<uint8_t> unprotectedValue;  ///< Of that byte; nothing when the device has none.
    bool hasProtectionLevel2 = false;
    ProtectedDeviceRule protectedDeviceRule = ProtectedDeviceRule::AllButOptions;

    [[nodiscard]] bool IsOptionAddress(uint32_t address) const {
        return address >= firstOptionAddress && address <= lastOptionAddress;
    }
};

/// Nothing, after an error message, when the description cannot be used. A device without option bytes, or with an
/// unknown identifier, keeps the option addresses or the erase unit of the `previous` one.
[[nodiscard]] std::optional<DeviceSettings> ReadDeviceSettings(const std::string& device,
                                                               const DeviceSettings& previous);

}  // namespace kelmora::jtagswd
