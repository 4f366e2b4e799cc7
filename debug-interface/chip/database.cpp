#include "debug-interface/chip/database.h"

#include <charconv>

#include "platform/text.h"

namespace kelmora::mendo {

const std::string& Row::Text(std::string_view name) const {
    for (const auto& column : columns) {
        if (EqualsIgnoringCase(column.first, name)) return column.second;
    }
    throw DatabaseError("No column " + std::string(name));
}

uint32_t Row::Number(std::string_view name) const {
    const std::string& text = Text(name);
    if (text.empty()) return 0;
    int64_t number = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, number);
    if (parsed.ec != std::errc() || (parsed.ptr != end && *parsed.ptr != '.')) {
        throw DatabaseError("No number in column " + std::string(name));
    }
    return static_cast<uint32_t>(number);
}

std::unique_ptr<Database> OpenDatabase(const platform::Path& file, const Settings& settings) {
    return MENDO_OPEN_DATABASE(file, settings);
}

}  // namespace kelmora::mendo
