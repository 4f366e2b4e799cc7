#include "services/lumic60/activity_log.h"

#include <array>
#include <ctime>

#include "platform/text.h"

namespace kelmora::lumic {

bool ActivityLog::Open(const platform::Path& path) {
    file_ = platform::OpenFile(path, "a");
    return file_ != nullptr;
}

void ActivityLog::Write(const char* kind, std::string_view text) {
    if (!file_) return;

    const std::time_t now = std::time(nullptr);
    std::array<char, 32> time{};
    std::strftime(time.data(), time.size(), "%Y-%m-%d %H:%M:%S", std::localtime(&now));

    while (!text.empty()) {
        const std::string_view line = TakeLine(text);
        if (line.empty()) continue;
        std::fprintf(file_.get(), "%s %-7s %.*s\n", time.data(), kind, static_cast<int>(line.size()), line.data());
        std::fflush(file_.get());
    }
}

}  // namespace kelmora::lumic
