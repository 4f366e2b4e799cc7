#include "common/error_log.h"

#include <algorithm>
#include <ctime>

#include "platform/files.h"

namespace kelmora {
namespace {

constexpr int kLongestText = 143;
constexpr char kCutMark[] = "[...]";
constexpr long kFullDumpFile = 1'000'000;

// Built before, and so destroyed after, every static object of ordinary priority.
__attribute__((init_priority(200))) cErrLog theLog;

}  // namespace

cErrLog& ErrorLog() {
    return theLog;
}

void cErrLog::SetDumpFile(const platform::Path& path, bool truncate) {
    dumpPath_ = path;
    if (const auto file = platform::OpenFile(path, truncate ? "w+" : "a+")) {
        std::fputs("******** xxx ********\n", file.get());
    }
}

void cErrLog::SetLogTraceOn(const platform::Path& path) {
    tracePath_ = path;
    tracing_ = true;
    Print("cErrLog::SetLogTraceOn");
}

void cErrLog::Print(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    VPrint(format, arguments);
    va_end(arguments);
}

void cErrLog::VPrint(const char* format, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    Record(format, copy);
    va_end(copy);

    if (!tracing_) return;
    // Opened for every line, so that the trace is complete even when the process dies.
    if (const auto file = platform::OpenFile(tracePath_, "a+")) {
        std::vfprintf(file.get(), format, arguments);
        std::fputc('\n', file.get());
    }
}

void cErrLog::RecordLine(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Record(format, arguments);
    va_end(arguments);
}

void cErrLog::Record(const char* format, va_list arguments) {
    if (!recording_) return;
    Line& line = ring_[NextSlot()];
    if (std::vsnprintf(line.data(), kLongestText + 1, format, arguments) > kLongestText) {
        std::ranges::copy(kCutMark, line.begin() + kLongestText);
    }
}

size_t cErrLog::NextSlot() {
    const size_t slot = (head_ + count_) % kLineCount;
    if (count_ < kLineCount) {
        ++count_;
    } else {
        head_ = (head_ + 1) % kLineCount;
    }
    ring_[slot].front() = '\0';
    return slot;
}

void cErrLog::Dump() {
    if (count_ == 0) return;
    const auto file = platform::OpenFile(dumpPath_, "a+");
    if (!file) return;

    std::fseek(file.get(), 0, SEEK_END);
    if (std::ftell(file.get()) < kFullDumpFile) {
        const std::time_t now = std::time(nullptr);
        std::fprintf(file.get(), "******************* MENDO DUMP => Date : %s\n", std::ctime(&now));
        for (size_t i = 0; i < count_; ++i) std::fprintf(file.get(), "%s\n", ring_[(head_ + i) % kLineCount].data());
        std::fputs("**** End of MENDO DUMP ****\n", file.get());
    }
    Clear();
}

void cErrLog::Clear() {
    head_ = 0;
    count_ = 0;
}

}  // namespace kelmora
