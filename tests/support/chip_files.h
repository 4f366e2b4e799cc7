#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_bench.h"

namespace kelmora::test {

/// The memories that a chip on the bench keeps without power, as files of its folder: taken once, put back before
/// each run of a job, and compared with what the job left.
class ChipFiles {
public:
    /// Takes those of `names` that the chip has.
    ChipFiles(const TestBench& bench, std::string chip, const std::vector<std::string>& names);

    void Restore() const;
    [[nodiscard]] std::map<std::string, Bytes> Now() const;

    [[nodiscard]] const Bytes& operator[](const std::string& name) const { return files_.at(name); }

private:
    const TestBench& bench_;
    std::string chip_;
    std::map<std::string, Bytes> files_;
};

/// A run of offsets, last included.
struct Span {
    size_t first;
    size_t last;
};

/// The first offset at which `now` differs from `before`, leaving out the spans; "" when there is none.
std::string FirstChange(const Bytes& before, const Bytes& now, const std::vector<Span>& allowed = {});

/// The number of files that this process holds open.
size_t OpenFileCount();

}  // namespace kelmora::test
