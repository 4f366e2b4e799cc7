#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/paths.h"

namespace kelmora::mendo {

struct UsbIdentity {
    uint16_t vendor = 0;
    uint16_t product = 0;
};

/// What config/mendo.cnf says. The password and the key are never traced.
struct Settings {
    std::string databasePassword;
    std::string odbcDriver;
    std::string usbLibrary;
    std::array<UsbIdentity, 2> emulators{};  ///< First and second hardware generation.
    std::array<uint32_t, 4> netlistKey{};
};

/// Reads the settings of the library in `folder`. What is missing stays empty.
[[nodiscard]] Settings ReadSettings(const platform::Path& folder);

}  // namespace kelmora::mendo
