#pragma once

#include <string_view>

#include "platform/files.h"

namespace kelmora::lumic {

/// A file that gets one line, with time and kind, for each line of text, flushed at once.
class ActivityLog {
public:
    bool Open(const platform::Path& path);
    void Close() { file_.reset(); }

    void Write(const char* kind, std::string_view text);

private:
    platform::File file_;
};

}  // namespace kelmora::lumic
