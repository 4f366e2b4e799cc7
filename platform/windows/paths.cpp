#include "platform/paths.h"

#include <windows.h>

#include <cstdlib>

namespace kelmora::platform {
namespace {

constexpr DWORD kLongestPath = 32768;

Path FindModulePath() {
    static const wchar_t kInThisModule = 0;
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       &kInThisModule, &module);
    std::wstring path(kLongestPath, L'\0');
    path.resize(GetModuleFileNameW(module, path.data(), kLongestPath));
    return path;
}

}  // namespace

Path PathFromText(std::string_view text) {
    const auto length = static_cast<int>(text.size());
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), length));
    return wide;
}

std::string PathToText(const Path& path) {
    const std::wstring& wide = path.native();
    std::string text(wide.size() * 4, '\0');
    text.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                                    static_cast<int>(text.size()), nullptr, nullptr));
    return text;
}

const Path& ModulePath() {
    static const Path path = FindModulePath();
    return path;
}

Path DeviceDriverRoot() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetWindowsDirectoryW(path.data(), MAX_PATH));
    return path;
}

Path UserDataFolder() {
    const wchar_t* folder = _wgetenv(L"LOCALAPPDATA");
    return folder ? Path(folder) : ProductFolder();
}

}  // namespace kelmora::platform
