#pragma once

#include <array>
#include <cstdarg>
#include <cstddef>

#include "platform/paths.h"
#include "platform/text.h"

namespace kelmora {

/// The diagnostic log of a library: a ring of the latest lines, which is written out when something has gone wrong,
/// and optionally a trace file that gets every line at once. Its own failures are never reported.
class cErrLog {
public:
    /// Names the file that Dump appends to, and marks the start of a run in it.
    void SetDumpFile(const platform::Path& path, bool truncate);

    void SetLogTraceOn(const platform::Path& path);
    void SetLogTraceOff() { tracing_ = false; }

    /// Whether lines go into the ring. The trace is not affected.
    void SetRecording(bool on) { recording_ = on; }
    [[nodiscard]] bool IsRecording() const { return recording_; }

    /// One line, into the ring and the trace.
    void Print(const char* format, ...) KELMORA_PRINTF(2, 3);
    void VPrint(const char* format, va_list arguments) KELMORA_PRINTF(2, 0);

    /// One line, into the ring only.
    void RecordLine(const char* format, ...) KELMORA_PRINTF(2, 3);

    /// Appends the ring to the dump file and clears it.
    void Dump();
    void Clear();

private:
    static constexpr size_t kLineCount = 200;
    using Line = std::array<char, 150>;

    void Record(const char* format, va_list arguments) KELMORA_PRINTF(2, 0);
    size_t NextSlot();

    std::array<Line, kLineCount> ring_{};
    size_t head_ = 0;
    size_t count_ = 0;
    platform::Path dumpPath_;
    platform::Path tracePath_;
    bool recording_ = true;
    bool tracing_ = false;
};

/// This library's log. It outlives the library's other static objects, which may use it while they are destroyed.
cErrLog& ErrorLog();

}  // namespace kelmora
