#pragma once

#include "plugin-jtagswd/device/device_settings.h"
#include "plugin-jtagswd/flash/register_access.h"

namespace kelmora::jtagswd {

/// Opens the flash, both banks of it, and the options for writing. The reason for a failure is in the error log.
[[nodiscard]] bool UnlockFlash(RegisterAccess target, const DeviceSettings& device);

}  // namespace kelmora::jtagswd
