#include "debug-interface/settings/settings.h"

#include "common/config_section.h"
#include "debug-interface/errors/trace.h"

namespace kelmora::mendo {

Settings ReadSettings(const platform::Path& folder) {
    std::string error;
    const auto file = ReadConfigFile(platform::Locate(folder, "config/mendo.cnf"), error);
    if (!file) {
        mendoTrace("%s", error.c_str());
        return {};
    }
    const auto text = [&](const char* key) { return file->Value(key).value_or(""); };
    const auto id = [&](const char* key) { return static_cast<uint16_t>(ParseNumber(text(key)).value_or(0)); };

    Settings settings;
    settings.databasePassword = text("DatabasePassword");
    settings.odbcDriver = text("OdbcDriver");
    settings.usbLibrary = text("UsbLibrary");
    settings.emulators[0] = {id("Ombrel1VendorId"), id("Ombrel1ProductId")};
    settings.emulators[1] = {id("Ombrel2VendorId"), id("Ombrel2ProductId")};
    std::string_view key = text("NetlistKey");
    for (uint32_t& word : settings.netlistKey) word = TakeNumber(key).value_or(0);
    return settings;
}

}  // namespace kelmora::mendo
