#include "platform/version.h"

#include <windows.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/text.h"

namespace kelmora::platform {
namespace {

std::string_view Query(const std::vector<char>& information, const std::string& block) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(information.data(), block.c_str(), &value, &length)) return {};
    return {static_cast<const char*>(value), length};
}

}  // namespace

ModuleVersion ReadModuleVersion(const Path& module) {
    using Status = ModuleVersion::Status;
    const std::string path = PathToText(module);

    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
    if (size == 0) return {Status::NoInformation, static_cast<int>(GetLastError())};
    std::vector<char> information(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, information.data())) {
        return {Status::Unreadable, static_cast<int>(GetLastError())};
    }

    struct {
        WORD language;
        WORD codePage;
    } first{};
    const std::string_view translations = Query(information, "\\VarFileInfo\\Translation");
    if (translations.size() < sizeof first) return {Status::NoLanguage};
    std::memcpy(&first, translations.data(), sizeof first);

    const auto text = [&](const char* name) {
        const auto value =
            Query(information, Format("\\StringFileInfo\\%04X%04X\\%s", first.language, first.codePage, name));
        return std::string(value.substr(0, value.find('\0')));
    };
    std::array<char, 128> language{};
    VerLanguageNameA(first.language, language.data(), static_cast<DWORD>(language.size()));

    ModuleVersion version{Status::Found, 0, text("FileVersion"), text("ProductVersion"), language.data()};
    if (version.productVersion.empty()) version.status = Status::NoVersion;
    return version;
}

}  // namespace kelmora::platform
