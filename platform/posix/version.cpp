#include "platform/version.h"

#include <elf.h>
#include <link.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace kelmora::platform {
namespace {

std::string_view Slice(std::string_view bytes, size_t offset, size_t size = std::string_view::npos) {
    return offset <= bytes.size() ? bytes.substr(offset, size) : std::string_view();
}

std::string_view UpToTerminator(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

/// All zero when the record lies outside the file.
template <typename Record>
Record RecordAt(std::string_view file, size_t offset) {
    Record record{};
    const std::string_view bytes = Slice(file, offset, sizeof record);
    if (bytes.size() == sizeof record) std::memcpy(&record, bytes.data(), sizeof record);
    return record;
}

std::string_view SectionNamed(std::string_view file, std::string_view name) {
    if (!file.starts_with(ELFMAG)) return {};
    const auto header = RecordAt<ElfW(Ehdr)>(file, 0);
    const auto sectionAt = [&](size_t index) {
        return RecordAt<ElfW(Shdr)>(file, header.e_shoff + index * header.e_shentsize);
    };

    const std::string_view names = Slice(file, sectionAt(header.e_shstrndx).sh_offset);
    for (size_t index = 0; index < header.e_shnum; ++index) {
        const auto section = sectionAt(index);
        if (UpToTerminator(Slice(names, section.sh_name)) == name)
            return Slice(file, section.sh_offset, section.sh_size);
    }
    return {};
}

}  // namespace

ModuleVersion ReadModuleVersion(const Path& module) {
    std::error_code error;
    const auto file = ReadWholeFile(module, error);
    if (!file) return {.systemError = error.value()};

    const std::string version(UpToTerminator(SectionNamed(*file, ".kelmora.version")));
    if (version.empty()) return {.systemError = ENODATA};
    return {.status = ModuleVersion::Status::Found,
            .fileVersion = version,
            .productVersion = version,
            .language = "English (United States)"};
}

}  // namespace kelmora::platform
