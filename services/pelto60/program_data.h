#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelmora::pelto {

/// What is wrong with a program file, and where.
struct FileError : std::runtime_error {
    FileError(uint32_t lineNumber, const std::string& reason) : std::runtime_error(reason), line(lineNumber) {}

    uint32_t line;
};

/// The data records of a program file, whatever its format.
class ProgramData {
public:
    struct Record {
        uint32_t first;
        uint32_t last;
        uint32_t line;
        uint32_t offset;  ///< Of its first byte, among the bytes of all records.
    };

    explicit ProgramData(size_t fileSize);

    /// Throws a FileError when the bytes would run past the last address there is.
    void Add(uint32_t address, std::span<const uint8_t> bytes, uint32_t line);

    /// Puts the records in address order, and throws a FileError when two of them disagree about an address.
    void SortAndCheck();

    /// Drops the records for which `refused` holds.
    template <typename Predicate>
    void DropIf(Predicate refused) {
        std::erase_if(records_, refused);
    }

    [[nodiscard]] const std::vector<Record>& Records() const { return records_; }

    /// A record's bytes from `address` on.
    [[nodiscard]] std::span<const uint8_t> BytesFrom(const Record& record, uint32_t address) const {
        return {bytes_.data() + record.offset + (address - record.first), size_t{record.last - address} + 1};
    }

private:
    void CheckAgreement(const Record& lower, const Record& higher) const;

    std::vector<Record> records_;
    std::vector<uint8_t> bytes_;
};

}  // namespace kelmora::pelto
