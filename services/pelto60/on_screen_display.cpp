#include "services/pelto60/file_format.h"

// The format of memory type 6: a heading, one line ">" address bytes checksum for each record, and an end line.
namespace kelmora::pelto {
namespace {

constexpr std::string_view kHeading = "OSD 1";
constexpr std::string_view kEnd = "END";
constexpr std::array<std::string_view, 1> kDataMarks{">"};
constexpr size_t kAddressSize = 4;
constexpr uint8_t kRecordSum = 0;

void Read(RecordReader& reader, ProgramData& data) {
    if (reader.Line() != kHeading) reader.Fail("unknown version of the OSD format");
    while (reader.NextLine()) {
        if (reader.Line() == kEnd) return reader.RequireNoMoreData(kDataMarks);
        if (!reader.Line().starts_with(kDataMarks[0])) reader.Fail("not an OSD record");

        const std::string_view digits = reader.Line().substr(1);
        reader.RequireRecordLength(digits);
        const auto [address, rest] = reader.Decode(digits, kAddressSize, data.Free());
        if (rest.empty()) reader.Fail("bad record length");
        reader.RequireSum(kRecordSum);
        data.Add(BigEndian(address), rest.size() - 1, reader.LineNumber());
    }
    reader.Fail("the file is truncated: it has no end record");
}

std::string Write(const ImageRanges& image) {
    RecordWriter out(image);
    out.Text(kHeading).Text("\n");
    image.ForEachRecord([&out](uint32_t address, std::span<const uint8_t> bytes) {
        out.Text(kDataMarks[0]).Number(address, kAddressSize).Bytes(bytes).EndRecord(kRecordSum);
    });
    return out.Text(kEnd).Text("\n").Finish();
}

}  // namespace

const FileFormat kOnScreenDisplay{"OSD", Read, Write};

}  // namespace kelmora::pelto
