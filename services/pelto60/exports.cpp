#include "platform/files.h"
#include "services/include/pelto60.h"
#include "services/messages.h"
#include "services/pelto60/loader.h"

using namespace kelmora;
using namespace kelmora::pelto;

namespace {

constexpr int kOnScreenDisplayType = 6;
constexpr std::array<std::string_view, 3> kSRecordExtensions{".s19", ".sx", ".srec"};

Loader loader;

const FileFormat& FormatForName(std::string_view path) {
    const std::string_view extension = path.substr(std::min(path.rfind('.'), path.size()));
    const auto matches = [extension](std::string_view known) { return EqualsIgnoringCase(extension, known); };
    return std::ranges::any_of(kSRecordExtensions, matches) ? kSRecords : kIntelHex;
}

/// A C caller's null pointer, where something must be.
bool Refuse(const char* function, const char* what) {
    return ReportError("%s was called without %s", function, what);
}

int Save(const char* function, const FileFormat& format, std::string_view path, const uint8_t* base,
         const AddressRange* ranges, int count) {
    if (!base) return Refuse(function, "an image");
    if (!ranges && count > 0) return Refuse(function, "its address ranges");
    return Guarded([&] {
        const std::string text = format.write({base, std::span(ranges, std::max(count, 0))});
        const std::error_code error = platform::WriteAtomically(platform::PathFromText(path), text);
        return !error || ReportError("Cannot write %s: %s", std::string(path).c_str(), error.message().c_str());
    });
}

}  // namespace

int FSetVerifyCallBack(SpanCheckCallback check) {
    loader.SetSpanCheck(check);
    return 1;
}

int FLoadFile(const char* path, uint8_t* base) {
    if (!base) return Refuse("FLoadFile", "an image");
    return Guarded([&] { return loader.Load(std::string(TextOf(path)), base, {&kIntelHex, &kSRecords}); });
}

int FSpecificLoad(const char* path, uint8_t* base, int /*format*/) {
    if (!base) return Refuse("FSpecificLoad", "an image");
    return Guarded([&] {
        return loader.Load(std::string(TextOf(path)), base, {&kOnScreenDisplay, &kIntelHex, &kSRecords});
    });
}

int FCheckSum() {
    return static_cast<int>(loader.Checksum());
}

int FSaveFile(const char* path, const uint8_t* base, const AddressRange* ranges, int count) {
    return Save("FSaveFile", FormatForName(TextOf(path)), TextOf(path), base, ranges, count);
}

int FSpecificSave(const char* path, const uint8_t* base, const AddressRange* ranges, int count, int memType) {
    if (memType == kOnScreenDisplayType) {
        return Save("FSpecificSave", kOnScreenDisplay, TextOf(path), base, ranges, count);
    }
    return Guarded([&] { return ReportError("Memory type %d has no file format of its own", memType); });
}

int FSetProtectedAddress(int count, const uint32_t* addresses, int action) {
    if (!addresses && count > 0 && action != PELTO_FORGET_ALL) return Refuse("FSetProtectedAddress", "its addresses");
    return Guarded([&] {
        std::set<uint32_t>& all = loader.ProtectedAddresses();
        const std::span given(addresses, addresses ? std::max(count, 0) : 0);
        switch (action) {
            case PELTO_PROTECT: all.insert(given.begin(), given.end()); return 1;
            case PELTO_RELEASE:
                for (const uint32_t address : given) all.erase(address);
                return 1;
            case PELTO_FORGET_ALL: all.clear(); return 1;
            default: return 0;
        }
    });
}
