#include "platform/library.h"

#include <windows.h>

#include <system_error>

#include "platform/native.h"

namespace kelmora::platform {

std::string LibraryFileName(std::string_view name) {
    return std::string(name) + (name.find('.') == std::string_view::npos ? ".dll" : "");
}

namespace native {

void* OpenLibrary(const std::filesystem::path& path, std::string& error) {
    // The default search would include the current directory.
    const DWORD search = LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | (path.is_absolute() ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR : 0);
    const HMODULE module = LoadLibraryExW(path.lexically_normal().make_preferred().c_str(), nullptr, search);
    if (!module) error = std::system_category().message(static_cast<int>(GetLastError()));
    return module;
}

void CloseLibrary(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}

Symbol FindSymbol(void* handle, const char* name) {
    return reinterpret_cast<Symbol>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

Symbol FindSymbolOfProgram(const char* name) {
    return FindSymbol(GetModuleHandleW(nullptr), name);
}

}  // namespace native
}  // namespace kelmora::platform
