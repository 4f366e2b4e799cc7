#include "services/configuration.h"

#include "services/include/gostra60.h"
#include "services/messages.h"

namespace kelmora::config {
namespace {

template <typename Query>
Reading<std::string> Read(size_t limit, Query query) {
    std::string buffer(limit + 1, '\0');
    const int result = query(buffer.data(), buffer.size());

    Reading<std::string> reading;
    if (result == 1) reading.emplace(buffer.c_str());
    reading.tooLong = result == GOSTRA_TOO_LONG;
    if (reading.tooLong) ReportError("%s", CGetLastError());
    return reading;
}

Reading<Lines> AsLines(const Reading<std::string>& text) {
    Reading<Lines> reading;
    reading.tooLong = text.tooLong;
    if (text) {
        const auto lines = SplitLines(*text);
        reading.emplace(lines.begin(), lines.end());
    }
    return reading;
}

}  // namespace

template <typename T>
bool Reading<T>::ReportFailure() const {
    return !tooLong && ReportError("%s", CGetLastError());
}
template struct Reading<std::string>;
template struct Reading<Lines>;

Reading<std::string> Value(const char* file, const std::string& section, const std::string& key, size_t limit) {
    return Read(limit,
                [&](char* out, size_t size) { return CGetKeyValueN(file, section.c_str(), key.c_str(), out, size); });
}

Reading<Lines> List(const char* file, const std::string& section, size_t limit) {
    return AsLines(Read(limit, [&](char* out, size_t size) { return CGetListN(file, section.c_str(), out, size); }));
}

Reading<Lines> Section(const char* file, const std::string& section, size_t limit) {
    return AsLines(Read(limit, [&](char* out, size_t size) { return CGetSectionN(file, section.c_str(), out, size); }));
}

std::optional<std::string> SectionPath(std::initializer_list<std::string_view> names, bool report) {
    std::string path;
    for (const std::string_view name : names) path.append(name).push_back('.');
    if (!path.empty()) path.pop_back();
    if (path.size() <= kLongestSectionPath) return path;

    if (report) {
        ReportError("Section path %s is too long: the limit is %zu characters", path.c_str(), kLongestSectionPath);
    }
    return std::nullopt;
}

std::string LastError() {
    return CGetLastError();
}

std::optional<std::string> ResolveAlias(const char* file, const std::string& name) {
    const auto alias = Value(file, "ALIAS", name, kLongestDeviceName);
    if (alias) return *alias;
    if (alias.tooLong) return std::nullopt;
    if (name.size() <= kLongestDeviceName) return name;
    ReportError("Device name %s is too long: the limit is %zu characters", name.c_str(), kLongestDeviceName);
    return std::nullopt;
}

std::optional<AddressRange> ParseMapLine(std::string_view line) {
    const auto takeNumberAfter = [&line](char mark) -> std::optional<uint32_t> {
        if (!line.starts_with(mark)) return std::nullopt;
        line.remove_prefix(1);
        return TakeNumber(line);
    };
    line.remove_prefix(std::min(line.find('['), line.size()));
    const auto first = takeNumberAfter('[');
    const auto last = takeNumberAfter('-');
    if (!first || !last || !line.starts_with(']')) return std::nullopt;
    return AddressRange{*first, *last};
}

}  // namespace kelmora::config
