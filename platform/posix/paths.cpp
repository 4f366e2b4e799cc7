#include "platform/paths.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>

#include "platform/text.h"

namespace kelmora::platform {
namespace {

Path FindModulePath() {
    Dl_info info{};
    link_map* module = nullptr;
    dladdr1(reinterpret_cast<void*>(&FindModulePath), &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP);

    // The program itself is the one module without a name.
    std::error_code ignored;
    return std::filesystem::canonical(module && *module->l_name ? module->l_name : "/proc/self/exe", ignored);
}

// Settled at load: a module's name may be relative to a current directory that changes later.
__attribute__((constructor)) void SettleModulePath() {
    static_cast<void>(ModulePath());
}

}  // namespace

Path PathFromText(std::string_view text) {
    return text;
}

std::string PathToText(const Path& path) {
    return path.native();
}

const Path& ModulePath() {
    static const Path path = FindModulePath();
    return path;
}

Path DeviceDriverRoot() {
    return {};
}

Path UserDataFolder() {
    const std::string_view data = TextOf(std::getenv("XDG_DATA_HOME"));
    return data.empty() ? Path(TextOf(std::getenv("HOME"))) / ".local/share" : Path(data);
}

}  // namespace kelmora::platform
