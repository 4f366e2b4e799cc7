#pragma once

#include <initializer_list>
#include <optional>
#include <set>
#include <string>

#include "services/pelto60/file_format.h"

namespace kelmora::pelto {

/// Loads program files into images. A file is read and checked whole before one byte of the image changes.
class Loader {
public:
    void SetSpanCheck(SpanCheckCallback check) { spanCheck_ = check; }
    std::set<uint32_t>& ProtectedAddresses() { return protected_; }

    /// Takes whichever of `formats` the file's content is in.
    bool Load(const std::string& path, uint8_t* base, std::initializer_list<const FileFormat*> formats);

    /// The sum of the bytes that the last load wrote.
    [[nodiscard]] uint32_t Checksum() const { return checksum_; }

private:
    static void DropRefusedRecords(const std::string& path, ProgramData& data);
    void WriteImage(const std::string& path, const ProgramData& data, uint8_t* base);

    SpanCheckCallback spanCheck_ = nullptr;
    std::set<uint32_t> protected_;
    uint32_t checksum_ = 0;
};

}  // namespace kelmora::pelto
