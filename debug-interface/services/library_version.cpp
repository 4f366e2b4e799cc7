#include "debug-interface/services/library_version.h"

#include "debug-interface/errors/trace.h"
#include "platform/version.h"

namespace kelmora::mendo {

std::string mendoGetDllVersion() {
    using Status = platform::ModuleVersion::Status;
    constexpr size_t kLongestVersion = 25;

    const platform::ModuleVersion version = platform::ReadModuleVersion(platform::ModulePath());
    switch (version.status) {
        case Status::Found:
            mendoTrace("versionInfo = %s", version.productVersion.c_str());
            return version.productVersion.substr(0, kLongestVersion);
        case Status::NoInformation:
            mendoTrace("Failed getting fileInfoSize of %s", platform::PathToText(platform::ModulePath()).c_str());
            break;
        case Status::Unreadable: mendoTrace("Error in GetFileVersionInfo"); break;
        case Status::NoLanguage: mendoTrace("Error in VerQueryValue (language)"); break;
        case Status::NoVersion: mendoTrace("Error in VerQueryValue (product version)"); break;
    }
    return {};
}

}  // namespace kelmora::mendo
