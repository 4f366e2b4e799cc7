/*
 * Snapshots a chip's memory files and finds what a job changed in them. The constructor fixes the
 * set of names, and Restore and Now go through that set alone, so a file that appears later goes
 * unnoticed.
 */
#include "tests/support/chip_files.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace kelmora::test {

// Only a reference to the bench is kept, so the bench must outlive this object.
ChipFiles::ChipFiles(const TestBench& bench, std::string chip, const std::vector<std::string>& names)
    : bench_(bench), chip_(std::move(chip)) {
    for (const std::string& name : names) {
        if (std::filesystem::exists(bench_.MemoryFile(chip_, name)))
            files_.emplace(name, ReadBytes(bench_.MemoryFile(chip_, name)));
    }
}

void ChipFiles::Restore() const {
    for (const auto& [name, bytes] : files_) WriteBytes(bench_.MemoryFile(chip_, name), bytes);
}

std::map<std::string, Bytes> ChipFiles::Now() const {
    std::map<std::string, Bytes> now;
    for (const auto& [name, bytes] : files_) now.emplace(name, ReadBytes(bench_.MemoryFile(chip_, name)));
    return now;
}

std::string FirstChange(const Bytes& before, const Bytes& now, const std::vector<Span>& allowed) {
    // A size difference is reported first, whatever the spans allow, and equal sizes keep the
    // indexing below in range.
    if (before.size() != now.size()) return "a size of " + std::to_string(now.size());
    for (size_t offset = 0; offset < now.size(); ++offset) {
        const auto inside = [offset](const Span& span) { return offset >= span.first && offset <= span.last; };
        if (now[offset] == before[offset] || std::ranges::any_of(allowed, inside)) continue;
        std::ostringstream text;
        // int{} makes the bytes print as numbers, not characters: 01 turned FF at offset 1 gives
        // "offset 0x1: 0x1 became 0xff".
        text << "offset 0x" << std::hex << offset << ": 0x" << int{before[offset]} << " became 0x" << int{now[offset]};
        return text.str();
    }
    return "";
}

size_t OpenFileCount() {
    // The listing's own descriptor is counted too, so compare two counts with each other.
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<size_t>(std::distance(begin(entries), end(entries)));
}

}  // namespace kelmora::test
