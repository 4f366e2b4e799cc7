/*
 * Gives tests files, folders and environment variables of their own. Reads and writes throw on
 * failure, so callers need no checks. A ScratchFolder makes its folder before a derived
 * constructor fills it or points variables into it, and removes it when destroyed.
 */
#include "tests/support/scratch.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

#include "platform/files.h"
#include "platform/text.h"

namespace kelmora::test {

Path ProductDir() {
    return platform::ProductFolder().parent_path() / "bin";
}

Path SourceDir() {
    return KELMORA_SOURCE_DIR;
}

std::string ReadText(const Path& path) {
    auto text = platform::ReadWholeFile(path);
    if (!text) throw std::runtime_error("cannot read " + path.string());
    return std::move(*text);
}

Bytes ReadBytes(const Path& path) {
    const std::string text = ReadText(path);
    return {text.begin(), text.end()};
}

void WriteText(const Path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    const auto file = platform::OpenFile(path, "wb");
    // The text is written as one element, so a partial write returns 0 and throws. An empty text
    // skips fwrite, which would return 0 for it as well.
    if (!file || (!text.empty() && std::fwrite(text.data(), text.size(), 1, file.get()) != 1)) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void WriteBytes(const Path& path, const Bytes& bytes) {
    WriteText(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

Bytes RandomBytes(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    // Keeps the low 8 bits of each draw; the standard fixes mt19937's sequence, so a seed gives
    // the same bytes on every platform.
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

void SetEnvironment(const char* name, const Path& value) {
#ifdef _WIN32
    _putenv_s(name, platform::PathToText(value).c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

ScratchFolder::ScratchFolder() {
    std::random_device random;
    do {
        // create_directory returns false when the folder exists already, so another name is drawn;
        // other errors throw.
        folder_ = std::filesystem::temp_directory_path() / Format("kelmora-%08x", random());
    } while (!std::filesystem::create_directory(folder_));
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // With an error code passed, a failed removal does not throw out of the destructor.
    std::filesystem::remove_all(folder_, ignored);
}

std::string ScratchFolder::Write(std::string_view name, std::string_view text) const {
    WriteText(folder_ / name, text);
    return platform::PathToText(folder_ / name);
}

ProductCopy::ProductCopy() {
    std::filesystem::copy(ProductDir(), Folder(), std::filesystem::copy_options::recursive);
}

ProductCopy::ProductCopy(const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        std::filesystem::copy(ProductDir() / part, *this / part, std::filesystem::copy_options::recursive);
    }
}

// The variables stay set after the folder is gone, so this must outlive whatever relies on them.
ScratchHome::ScratchHome() {
    SetEnvironment("HOME", Folder());
    SetEnvironment("XDG_CACHE_HOME", *this / "cache");
    SetEnvironment("XDG_CONFIG_HOME", *this / "config");
    SetEnvironment("XDG_DATA_HOME", *this / "data");
    SetEnvironment("KELMORA_BENCH", *this / "bench");
}

}  // namespace kelmora::test
