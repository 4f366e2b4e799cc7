#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/paths.h"

namespace kelmora::platform {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

/// fopen; null on failure, with errno set.
[[nodiscard]] File OpenFile(const Path& path, const char* mode);

[[nodiscard]] std::optional<std::string> ReadWholeFile(const Path& path, std::error_code& error);
[[nodiscard]] std::optional<std::string> ReadWholeFile(const Path& path);

/// Creates or replaces a file in one step: whatever happens, `path` holds either its old content or all of the new.
/// Permissions are kept, a symbolic link is followed, and a read-only file is refused.
[[nodiscard]] std::error_code WriteAtomically(const Path& path, std::string_view content);

/// Differs whenever the file has been rewritten or replaced since the stamp settled.
struct FileStamp {
    std::chrono::nanoseconds changed{};  ///< On the system clock.
    uint64_t size = 0;
    uint64_t identity = 0;

    /// File times advance in ticks, so a file that was written just now can change again and keep its stamp.
    [[nodiscard]] bool HasSettled() const;

    bool operator==(const FileStamp&) const = default;
};
[[nodiscard]] std::optional<FileStamp> StampOf(const Path& path);

}  // namespace kelmora::platform
