#include "platform/files.h"

#include <io.h>
#include <windows.h>

#include "platform/native.h"

namespace kelmora::platform {
namespace {

uint64_t Joined(DWORD high, DWORD low) {
    return uint64_t{high} << 32 | low;
}

std::chrono::nanoseconds SystemTime(FILETIME time) {
    constexpr uint64_t kTicksFrom1601To1970 = 116'444'736'000'000'000;
    constexpr uint64_t kNanosecondsPerTick = 100;
    return std::chrono::nanoseconds((Joined(time.dwHighDateTime, time.dwLowDateTime) - kTicksFrom1601To1970)
                                    * kNanosecondsPerTick);
}

}  // namespace

File OpenFile(const Path& path, const char* mode) {
    return File(_wfopen(path.c_str(), PathFromText(mode).c_str()));
}

std::optional<FileStamp> StampOf(const Path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return FileStamp{.changed = SystemTime(data.ftLastWriteTime),
                     .size = Joined(data.nFileSizeHigh, data.nFileSizeLow),
                     .identity = Joined(data.ftCreationTime.dwHighDateTime, data.ftCreationTime.dwLowDateTime)};
}

namespace native {

const char* const kCreateNewFile = "wb";

unsigned ProcessId() {
    return GetCurrentProcessId();
}

bool SyncFile(std::FILE* file) {
    return _commit(_fileno(file)) == 0;
}

std::error_code MoveOver(const Path& from, const Path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
    return {static_cast<int>(GetLastError()), std::system_category()};
}

}  // namespace native
}  // namespace kelmora::platform
