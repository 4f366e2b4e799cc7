#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelmora::pelto {

/// Walks the lines of a file whose records are written in hexadecimal digits. Its failures are FileErrors.
class RecordReader {
public:
    explicit RecordReader(std::string_view text);

    /// Moves to the next line that is not blank; false at the end of the file.
    bool NextLine();

    [[nodiscard]] std::string_view Line() const { return line_; }
    [[nodiscard]] uint32_t LineNumber() const { return lineNumber_; }

    /// The bytes that `digits` stand for, valid until the next call.
    std::span<const uint8_t> Decode(std::string_view digits);

    /// Fails unless the bytes last decoded add up to `sum`, modulo 256.
    void RequireSum(uint8_t sum) const;

    /// Passes over what follows the end record. Some tools leave padding or a note there, but a line that starts with
    /// one of `dataMarks` would be data lost.
    void RequireNoMoreData(std::span<const std::string_view> dataMarks);

    [[noreturn]] void Fail(const std::string& reason) const;

private:
    std::string_view rest_;
    std::string_view line_;
    uint32_t lineNumber_ = 0;
    std::array<uint8_t, 260> bytes_{};  // The longest record of any format.
    uint8_t sum_ = 0;
};

inline uint32_t BigEndian(std::span<const uint8_t> bytes) {
    uint32_t value = 0;
    for (const uint8_t byte : bytes) value = value << 8 | byte;
    return value;
}

}  // namespace kelmora::pelto
