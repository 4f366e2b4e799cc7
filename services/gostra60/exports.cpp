#include <cstring>
#include <limits>

#include "platform/text.h"
#include "services/gostra60/config_store.h"
#include "services/include/gostra60.h"

using kelmora::TextOf;

namespace {

constexpr size_t kSizeUnknown = std::numeric_limits<size_t>::max();

kelmora::gostra::ConfigStore store;

template <typename Body>
int Guarded(Body body) noexcept {
    try {
        return body();
    } catch (...) {
        store.SetLastError("Out of memory");  // Short enough to need none.
        return 0;
    }
}

/// Copies a result out. `what` and `name` describe it, should it not fit.
int Deliver(const std::optional<std::string>& result, const char* file, const char* what, const std::string& name,
            char* out, size_t size) {
    if (!result) return 0;
    if (!out) {
        store.SetLastError(kelmora::Format("%s: no room was given for %s %s", TextOf(file).data(), what, name.c_str()));
        return 0;
    }
    if (result->size() >= size) {
        store.SetLastError(kelmora::Format("%s: %s %s is too long: it has %zu characters, the limit is %zu",
                                           TextOf(file).data(), what, name.c_str(), result->size(),
                                           size ? size - 1 : 0));
        return GOSTRA_TOO_LONG;
    }
    std::memcpy(out, result->c_str(), result->size() + 1);
    return 1;
}

}  // namespace

int CGetKeyValueN(const char* file, const char* section, const char* key, char* out, size_t size) {
    return Guarded([&] {
        const std::string name = std::string(TextOf(section)).append(".").append(TextOf(key));
        return Deliver(store.KeyValue(TextOf(file), TextOf(section), TextOf(key)), file, "the value of", name, out,
                       size);
    });
}

int CGetListN(const char* file, const char* section, char* out, size_t size) {
    return Guarded([&] {
        return Deliver(store.List(TextOf(file), TextOf(section)), file, "list", std::string(TextOf(section)), out,
                       size);
    });
}

int CGetSectionN(const char* file, const char* section, char* out, size_t size) {
    return Guarded([&] {
        return Deliver(store.Lines(TextOf(file), TextOf(section)), file, "section", std::string(TextOf(section)), out,
                       size);
    });
}

int CGetKeyValue(const char* file, const char* section, const char* key, char* out) {
    return CGetKeyValueN(file, section, key, out, kSizeUnknown) == 1;
}

int CGetList(const char* file, const char* section, char* out) {
    return CGetListN(file, section, out, kSizeUnknown) == 1;
}

int CGetSection(const char* file, const char* section, char* out) {
    return CGetSectionN(file, section, out, kSizeUnknown) == 1;
}

const char* CGetLastError() {
    return store.LastError().c_str();
}

int CSetWorkingDir(const char* folder) {
    return Guarded([&] {
        store.SetFolder(kelmora::platform::PathFromText(TextOf(folder).empty() ? "." : folder));
        return 1;
    });
}

int CSetPathWord(const char* /*word*/) {
    return 1;
}
