/*
 * Keeps the settings in memory and rewrites the whole bench.cnf after each change, in a scratch
 * folder that KELMORA_BENCH names.
 */
#include "tests/support/test_bench.h"

#include "platform/files.h"

namespace kelmora::test {

TestBench::TestBench() {
    SetEnvironment("KELMORA_BENCH", Folder());
}

void TestBench::Set(const std::string& key, const std::string& value) {
    settings_[key] = value;
    WriteSettings();
}

void TestBench::Unset(const std::string& key) {
    settings_.erase(key);
    WriteSettings();
}

Path TestBench::MemoryFile(std::string_view chip, std::string_view file) const {
    return Folder() / chip / file;
}

uint64_t TestBench::Commands() const {
    // A file that cannot be read counts as 0; text without a leading number makes stoull throw.
    return std::stoull(platform::ReadWholeFile(*this / "commands").value_or("0"));
}

void TestBench::WriteSettings() const {
    std::string text;
    for (const auto& [key, value] : settings_) text.append(key).append(" = ").append(value).append("\n");
    Write("bench.cnf", text);
}

}  // namespace kelmora::test
