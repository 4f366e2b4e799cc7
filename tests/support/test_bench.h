#pragma once

#include <map>
#include <string>

#include "tests/support/scratch.h"

namespace kelmora::test {

/// A factory-new simulated bench, which the drivers use from now on. Its files are current whenever the probe is
/// closed, and its settings are read when the probe is opened.
class TestBench : public ScratchFolder {
public:
    TestBench();

    void Set(const std::string& key, const std::string& value);
    void Set(const std::string& key, uint64_t value) { Set(key, std::to_string(value)); }
    void Unset(const std::string& key);

    [[nodiscard]] Path MemoryFile(std::string_view chip, std::string_view file = "flash.bin") const;
    [[nodiscard]] Bytes Flash(std::string_view chip) const { return ReadBytes(MemoryFile(chip)); }

    /// The number of driver commands served so far.
    [[nodiscard]] uint64_t Commands() const;

private:
    void WriteSettings() const;

    std::map<std::string, std::string> settings_;
};

}  // namespace kelmora::test
