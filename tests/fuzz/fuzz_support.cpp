#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "services/include/lumic60.h"

namespace kelmora::fuzz {

std::vector<std::string_view> Split(std::string_view input, std::string_view separator, size_t count) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const size_t end = input.find(separator);
        if (end == std::string_view::npos) break;
        parts.push_back(input.substr(0, end));
        input.remove_prefix(end + separator.size());
    }
    parts.push_back(input);
    parts.resize(count);
    return parts;
}

void SilenceMessages() {
    const auto drop = [](const char*) { return 0; };
    LSetErrorCallBack(drop);
    LSetWarningCallBack(drop);
    LSetMessageCallBack(drop);
    LSetProgressCallBack([](int) { return 0; });
}

void Broken(const char* promise) {
    std::fprintf(stderr, "Broken promise: %s\n", promise);
    std::abort();
}

}  // namespace kelmora::fuzz
