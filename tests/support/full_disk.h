#pragma once

#include <sys/resource.h>

#include <csignal>

namespace kelmora::test {

/// While it lives, no file can grow past `room` bytes. A write beyond that fails, as on a full disk, or with
/// `Writer::IsKilled` ends the process on the spot.
class FullDisk {
public:
    enum class Writer { SeesTheError, IsKilled };

    explicit FullDisk(rlim_t room, Writer writer = Writer::SeesTheError)
        : handler_(std::signal(SIGXFSZ, writer == Writer::IsKilled ? Kill : SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &limit_);
        const rlimit tight{room, limit_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &tight);
    }

    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &limit_);
        std::signal(SIGXFSZ, handler_);
    }

    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    static void Kill(int /*signal*/) { std::raise(SIGKILL); }

    void (*handler_)(int);
    rlimit limit_{};
};

}  // namespace kelmora::test
