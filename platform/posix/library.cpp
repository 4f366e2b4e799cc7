#include "platform/library.h"

#include <dlfcn.h>

#include "platform/native.h"
#include "platform/text.h"

namespace kelmora::platform {

std::string LibraryFileName(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && !EqualsIgnoringCase(name.substr(dot), ".dll")) return std::string(name);
    return std::string(name.substr(0, dot)) + ".so";
}

namespace native {

void* OpenLibrary(const std::filesystem::path& path, std::string& error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) error = TextOf(dlerror());
    return handle;
}

void CloseLibrary(void* handle) {
    dlclose(handle);
}

Symbol FindSymbol(void* handle, const char* name) {
    return reinterpret_cast<Symbol>(dlsym(handle, name));
}

Symbol FindSymbolOfProgram(const char* name) {
    return FindSymbol(RTLD_DEFAULT, name);
}

}  // namespace native
}  // namespace kelmora::platform
