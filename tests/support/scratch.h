#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"

namespace kelmora::test {

using Bytes = std::vector<uint8_t>;
using platform::Path;

/// The built product, build/<preset>/bin.
Path ProductDir();
Path SourceDir();

/// These throw when they fail, which fails the test.
std::string ReadText(const Path& path);
Bytes ReadBytes(const Path& path);
void WriteText(const Path& path, std::string_view text);
void WriteBytes(const Path& path, const Bytes& bytes);

/// The same bytes for the same seed, without any short period.
Bytes RandomBytes(size_t count, uint32_t seed = 1);

void SetEnvironment(const char* name, const Path& value);

/// A new empty folder, removed with this object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] const Path& Folder() const { return folder_; }
    [[nodiscard]] Path operator/(std::string_view name) const { return folder_ / name; }

    /// Writes a file here, and gives its path as the C interfaces take it.
    std::string Write(std::string_view name, std::string_view text) const;

private:
    Path folder_;
};

/// A copy of the built product in a scratch folder, removed with it, for a test that changes the product's files or
/// whose commands may write beside the libraries: the whole folder, or only the files and folders named.
class ProductCopy : public ScratchFolder {
public:
    ProductCopy();
    explicit ProductCopy(const std::vector<std::string>& parts);
};

/// Points the user's profile and bench into a scratch folder, so that nothing a test does can reach the real ones.
class ScratchHome : public ScratchFolder {
public:
    ScratchHome();
};

}  // namespace kelmora::test
