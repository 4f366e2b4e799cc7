#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/native.h"

namespace kelmora::platform {

File OpenFile(const Path& path, const char* mode) {
    return File(std::fopen(path.c_str(), mode));
}

std::optional<FileStamp> StampOf(const Path& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileStamp{
        .changed = std::chrono::seconds(status.st_ctim.tv_sec) + std::chrono::nanoseconds(status.st_ctim.tv_nsec),
        .size = static_cast<uint64_t>(status.st_size),
        .identity = status.st_ino};
}

namespace native {

const char* const kCreateNewFile = "wbx";

unsigned ProcessId() {
    return getpid();
}

bool SyncFile(std::FILE* file) {
    return fsync(fileno(file)) == 0;
}

std::error_code MoveOver(const Path& from, const Path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return error;
}

}  // namespace native
}  // namespace kelmora::platform
