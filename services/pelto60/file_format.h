#pragma once

#include <string>
#include <string_view>

#include "services/pelto60/program_data.h"
#include "services/pelto60/record_reader.h"
#include "services/pelto60/record_writer.h"

namespace kelmora::pelto {

struct FileFormat {
    /// What the first line starts with, in either case.
    std::string_view mark;

    /// Reads from the reader's current line, the first, to the end of the file.
    void (*read)(RecordReader& reader, ProgramData& data);

    std::string (*write)(const ImageRanges& image);
};

extern const FileFormat kIntelHex;
extern const FileFormat kSRecords;
extern const FileFormat kOnScreenDisplay;

}  // namespace kelmora::pelto
