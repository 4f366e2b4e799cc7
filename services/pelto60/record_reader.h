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

    /// Fails unless `digits`, a whole record, stand for a whole number of bytes, and no more than any format has.
    void RequireRecordLength(std::string_view digits) const {
        if (digits.size() % 2 != 0 || digits.size() / 2 > kLongestRecord) Fail("bad record length");
    }

    struct Record {
        std::span<const uint8_t> head;  ///< Valid until the next record.
        std::span<uint8_t> rest;
    };

    /// Decodes the digits of a record: the first `headSize` bytes, its frame, into the reader, and the rest into `out`,
    /// which has room for them. Each byte is decoded once, where it is to stay.
    Record Decode(std::string_view digits, size_t headSize, uint8_t* out);

    /// Fails unless the bytes of the record add up to `sum`, modulo 256.
    void RequireSum(uint8_t sum) const {
        if (static_cast<uint8_t>(sum_) != sum) Fail("bad checksum");
    }

    /// Passes over what follows the end record. Some tools leave padding or a note there, but a line that starts with
    /// one of `dataMarks` would be data lost.
    void RequireNoMoreData(std::span<const std::string_view> dataMarks);

    [[noreturn]] void Fail(const std::string& reason) const;

private:
    static constexpr size_t kLongestRecord = 260;  // Of any format, in bytes.
    static constexpr size_t kLongestHead = 8;

    std::string_view rest_;
    std::string_view line_;
    uint32_t lineNumber_ = 0;
    std::array<uint8_t, kLongestHead> bytes_{};
    unsigned sum_ = 0;
};

inline uint32_t BigEndian(std::span<const uint8_t> bytes) {
    uint32_t value = 0;
    for (const uint8_t byte : bytes) value = value << 8 | byte;
    return value;
}

}  // namespace kelmora::pelto
