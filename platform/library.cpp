#include "platform/library.h"

#include "platform/host.h"
#include "platform/native.h"
#include "platform/paths.h"

namespace kelmora::platform {

Library::Library(std::string_view name) {
    const std::string fileName = LibraryFileName(name);
    const Path ours = Locate(ProductFolder(), fileName);
    const bool isBareName = fileName.find_first_of("/\\") == std::string::npos;

    std::error_code ignored;
    const bool fromSystem = isBareName && !name.empty() && !std::filesystem::exists(ours, ignored);
    handle_.reset(native::OpenLibrary(fromSystem ? PathFromText(fileName) : ours, error_));
}

void Library::Closer::operator()(void* handle) const {
    native::CloseLibrary(handle);
}

Library::Symbol Library::FindSymbol(const char* name) const {
    return handle_ ? native::FindSymbol(handle_.get(), name) : nullptr;
}

const HostServices& Host() {
    static constexpr HostServices kNone;
    static const HostServices* const services = [] {
        const auto offered =
            reinterpret_cast<const HostServices* (*)()>(native::FindSymbolOfProgram("KelmoraHostServices"));
        return offered ? offered() : &kNone;
    }();
    return *services;
}

}  // namespace kelmora::platform
