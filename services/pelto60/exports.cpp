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

int Save(const FileFormat& format, std::string_view path, const uint8_t* base, const AddressRange* ranges, int count) {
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
    return Guarded([&] { return loader.Load(std::string(TextOf(path)), base, {&kIntelHex, &kSRecords}); });
}

int FSpecificLoad(const char* path, uint8_t* base, int /*format*/) {
    return Guarded([&] {
        return loader.Load(std::string(TextOf(path)), base, {&kOnScreenDisplay, &kIntelHex, &kSRecords});
    });
}

int FCheckSum() {
    return static_cast<int>(loader.Checksum());
}

int FSaveFile(const char* path, const uint8_t* base, const AddressRange* ranges, int count) {
    return Save(FormatForName(TextOf(path)), TextOf(path), base, ranges, count);
}

int FSpecificSave(const char* path, const uint8_t* base, const AddressRange* ranges, int count, int memType) {
    if (memType == kOnScreenDisplayType) return Save(kOnScreenDisplay, TextOf(path), base, ranges, count);
    return Guarded([&] { return ReportError("Memory type %d has no file format of its own", memType); });
}

int FSetProtectedAddress(int count, const uint32_t* addresses, int action) {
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
