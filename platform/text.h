#pragma once

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Has the compiler check a printf format; the numbers are the positions of the format and of its first argument.
#ifdef __MINGW32__
#define KELMORA_PRINTF(formatAt, argumentsAt) __attribute__((format(gnu_printf, formatAt, argumentsAt)))
#else
#define KELMORA_PRINTF(formatAt, argumentsAt) __attribute__((format(printf, formatAt, argumentsAt)))
#endif

namespace kelmora {

/// printf into a string. Outside text is an argument, never the format.
[[nodiscard]] std::string Format(const char* format, ...) KELMORA_PRINTF(1, 2);
[[nodiscard]] std::string VFormat(const char* format, va_list arguments) KELMORA_PRINTF(1, 0);

/// A text from a C caller, where null counts as empty.
[[nodiscard]] inline std::string_view TextOf(const char* text) {
    return text ? text : "";
}

[[nodiscard]] bool EqualsIgnoringCase(std::string_view a, std::string_view b);

/// Without the blanks, tabs and line ends at either end.
[[nodiscard]] std::string_view Trim(std::string_view text);

/// Without the UTF-8 byte-order mark that some editors put first.
[[nodiscard]] std::string_view SkipByteOrderMark(std::string_view text);

/// Removes the first line from `text` and returns it without its LF or CRLF.
std::string_view TakeLine(std::string_view& text);

/// Every line, empty ones included. A line end at the very end starts no further line.
[[nodiscard]] std::vector<std::string_view> SplitLines(std::string_view text);

/// Removes a leading number in C notation (0x hexadecimal, 0 octal, else decimal), and blanks before it, from `text`.
/// Gives nothing, and leaves `text` alone, when there is no digit or the number needs more than 32 bits.
std::optional<uint32_t> TakeNumber(std::string_view& text);

/// The number that `text` starts with; see TakeNumber.
[[nodiscard]] inline std::optional<uint32_t> ParseNumber(std::string_view text) {
    return TakeNumber(text);
}

}  // namespace kelmora
