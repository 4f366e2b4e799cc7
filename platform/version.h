#pragma once

#include <string>

#include "platform/paths.h"

namespace kelmora::platform {

/// The version information that the build stamps into every library and program.
struct ModuleVersion {
    enum class Status { Found, NoInformation, Unreadable, NoLanguage, NoVersion };

    Status status = Status::NoInformation;
    int systemError = 0;  ///< With NoInformation and Unreadable.
    std::string fileVersion;
    std::string productVersion;
    std::string language;
};

/// Reads it from the file, without loading the module.
[[nodiscard]] ModuleVersion ReadModuleVersion(const Path& module);

}  // namespace kelmora::platform
