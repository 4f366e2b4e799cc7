#pragma once

#include "debug-interface/chip/database.h"
#include "debug-interface/chip/mcu.h"

// The MCU database's tables. A failure is recorded as the current error; nothing is thrown.
namespace kelmora::mendo {

/// `folder` is the library's.
[[nodiscard]] bool LoadMcu(Database& database, const std::string& name, const platform::Path& folder,
                           McuDescription& mcu);

/// Appends the released MCUs and `extraName`, or with `all` every MCU that is not withdrawn, by name.
[[nodiscard]] bool ListMcus(Database& database, bool all, const std::string& extraName,
                            std::vector<std::string>& names);

}  // namespace kelmora::mendo
