#include "platform/files.h"

#include <array>
#include <cerrno>

#include "platform/native.h"
#include "platform/text.h"

namespace kelmora::platform {
namespace {

namespace fs = std::filesystem;

std::error_code LastError() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

std::error_code WriteThrough(const Path& path, const char* mode, std::string_view content, bool sync) {
    File file = OpenFile(path, mode);
    const bool written = file
        && (content.empty() || std::fwrite(content.data(), 1, content.size(), file.get()) == content.size())
        && std::fflush(file.get()) == 0 && (!sync || native::SyncFile(file.get())) && std::fclose(file.release()) == 0;
    return written ? std::error_code() : LastError();
}

}  // namespace

std::optional<std::string> ReadWholeFile(const Path& path, std::error_code& error) {
    std::string content;
    const File file = OpenFile(path, "rb");
    if (file) {
        // Straight into the string, which is made one byte longer than the file so that a file that has grown since
        // is seen and read on.
        size_t room = 65536;
        if (const auto stamp = StampOf(path)) room = static_cast<size_t>(stamp->size) + 1;
        for (size_t size = 0;; room = std::max<size_t>(room, 65536)) {
            content.resize(size + room);
            const size_t count = std::fread(content.data() + size, 1, room, file.get());
            size += count;
            if (count < room) {
                content.resize(size);
                break;
            }
        }
    }
    error = !file || std::ferror(file.get()) ? LastError() : std::error_code();
    if (error) return std::nullopt;
    return content;
}

std::optional<std::string> ReadWholeFile(const Path& path) {
    std::error_code ignored;
    return ReadWholeFile(path, ignored);
}

bool FileStamp::HasSettled() const {
    constexpr std::chrono::milliseconds kLongestTick(20);
    return std::chrono::abs(std::chrono::system_clock::now().time_since_epoch() - changed) > kLongestTick;
}

std::error_code WriteAtomically(const Path& path, std::string_view content) {
    std::error_code ignored;
    const fs::file_status old = fs::status(path, ignored);
    Path target = path;
    if (fs::exists(old)) {
        // A device or a pipe has no content to lose, and must not be replaced by a file.
        if (!fs::is_regular_file(old)) return WriteThrough(path, "wb", content, false);
        if (!OpenFile(path, "r+b")) return LastError();
        if (Path resolved = fs::canonical(path, ignored); !resolved.empty()) target = std::move(resolved);
    }

    const Path draft = target.parent_path() / Format(".kelmora-%u.tmp", native::ProcessId());
    fs::remove(draft, ignored);
    std::error_code error = WriteThrough(draft, native::kCreateNewFile, content, true);
    if (!error) {
        if (fs::exists(old)) fs::permissions(draft, old.permissions(), ignored);
        error = native::MoveOver(draft, target);
    }
    if (error) fs::remove(draft, ignored);
    return error;
}

}  // namespace kelmora::platform
