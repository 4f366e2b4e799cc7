#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/include/pelto60.h"

namespace kelmora::pelto {

/// What is wrong with a program file, and where.
struct FileError : std::runtime_error {
    FileError(uint32_t lineNumber, const std::string& reason) : std::runtime_error(reason), line(lineNumber) {}

    uint32_t line;
};

/// The data records of a program file, whatever its format.
///
/// The bytes are kept in the file's own text, which is read once and needed no more: a record's bytes take half the
/// room of its digits, so they always land behind the line being read. Records that follow each other on the lines
/// and in the addresses are kept as one run.
class ProgramData {
public:
    /// A run of records of one size, on consecutive lines and at consecutive addresses; its last may be shorter.
    struct Record {
        uint32_t first;
        uint32_t last;
        uint32_t line;    ///< Of its first record.
        uint32_t offset;  ///< Of its first byte in the store.
        uint32_t recordSize;
        uint32_t lastLine;
        bool refused;  ///< By the span check: it is read and checked, but not written.

        [[nodiscard]] uint32_t LineOf(uint32_t address) const { return line + (address - first) / recordSize; }
        [[nodiscard]] size_t RecordCount() const { return size_t{lastLine} - line + 1; }
    };

    /// Keeps the bytes in `text`, from which the formats read. `check` may be null, when every record is welcome.
    ProgramData(std::string& text, SpanCheckCallback check);

    /// Where the next record's bytes go. The store has room there for the digits of the current line.
    [[nodiscard]] uint8_t* Free() { return store_ + size_; }

    /// Takes the `size` bytes at Free() as a record. Throws a FileError when they would run past the last address there
    /// is.
    void Add(uint32_t address, size_t size, uint32_t line);

    /// Puts the records in address order, and throws a FileError when two of them disagree about an address.
    void SortAndCheck();

    struct Refused {
        size_t count = 0;  ///< Of file records.
        uint32_t first = 0;
    };

    /// Drops the records that the span check refused, and says how many there were and where the first lay.
    Refused DropRefused();

    [[nodiscard]] const std::vector<Record>& Records() const { return records_; }

    /// A record's bytes from `address` on.
    [[nodiscard]] std::span<const uint8_t> BytesFrom(const Record& record, uint32_t address) const {
        return {store_ + record.offset + (address - record.first), size_t{record.last - address} + 1};
    }

private:
    void CheckAgreement(const Record& lower, const Record& higher) const;

    uint8_t* store_;
    size_t size_ = 0;
    SpanCheckCallback check_;
    std::vector<Record> records_;
};

}  // namespace kelmora::pelto
