#include "gui/frame/command_line.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace kelmora::gui {
namespace {

struct ModeOption {
    std::string_view name;
    int code;
    int base = 0;  ///< Of its value, if it takes one.
};

constexpr ModeOption kModeOptions[] = {
    {"-ECC_ON", 1},           {"-ECC_OFF", 12},   {"-ReadLoop", 2, 10}, {"-WriteLoop", 3, 10},
    {"-Glb", 4, 16},          {"-Half", 5, 16},   {"-Byte", 6},         {"-block_erase", 7},
    {"-NoResetAfterProg", 8}, {"-LoadOption", 9}, {"-ExtVcg", 10},      {"-CountBits", 11},
};

std::string NextToken(std::string_view& text) {
    constexpr char kDelimiters[] = "=;";
    text.remove_prefix(std::min(text.find_first_not_of(kDelimiters), text.size()));
    std::string token(text.substr(0, text.find_first_of(kDelimiters)));
    text.remove_prefix(token.size());
    return token;
}

int ToNumber(const std::string& text, int base) {
    return static_cast<int>(std::clamp<long long>(std::strtoll(text.c_str(), nullptr, base), INT_MIN, INT_MAX));
}

}  // namespace

CommandLine::CommandLine(std::string_view text) {
    while (!text.empty()) {
        // A value takes the token's place, so an option that stands where a value is missing still counts.
        std::string token = NextToken(text);
        for (const ModeOption& option : kModeOptions) {
            if (token != option.name) continue;
            if (option.base) token = NextToken(text);
            progModes.emplace_back(option.code, option.base ? ToNumber(token, option.base) : 0);
        }
        if (token == "-rom" || token == "-ROM") romMode = true;
        if (token == "-pwd" || token == "-PWD") pathWord = token = NextToken(text);
        if (token == "-project" || token == "-PROJECT") project = NextToken(text);
    }
}

}  // namespace kelmora::gui
