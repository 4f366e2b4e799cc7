#include "platform/text.h"
#include "services/pelto60/file_format.h"

namespace kelmora::pelto {
namespace {

enum RecordType : uint8_t { kData, kEnd, kSegmentBase, kSegmentStart, kLinearBase, kLinearStart };

/// By record type; a data record may have any size.
constexpr std::array<size_t, 6> kPayloadSizes{0, 0, 2, 4, 2, 4};

constexpr size_t kFrameSize = 5;  // Count, offset, type and checksum.
constexpr uint8_t kRecordSum = 0;
constexpr std::array<std::string_view, 1> kMarks{":"};

constexpr size_t kHeadSize = 4;  // Count, offset and type.

struct HexRecord {
    RecordType type;
    uint32_t offset;
    std::span<const uint8_t> payload;  ///< At the data's free room.
};

HexRecord ReadRecord(RecordReader& reader, ProgramData& data) {
    if (!reader.Line().starts_with(':')) reader.Fail("not an Intel HEX record");
    const std::string_view digits = reader.Line().substr(1);
    reader.RequireRecordLength(digits);
    const auto [head, rest] = reader.Decode(digits, kHeadSize, data.Free());
    if (head.size() + rest.size() < kFrameSize || head.size() + rest.size() != kFrameSize + head[0]) {
        reader.Fail("bad record length");
    }
    reader.RequireSum(kRecordSum);

    const HexRecord record{RecordType{head[3]}, BigEndian(head.subspan(1, 2)), rest.first(head[0])};
    if (record.type >= kPayloadSizes.size()) reader.Fail(Format("bad record type %02X", record.type));
    if (record.type != kData && record.payload.size() != kPayloadSizes[record.type]) reader.Fail("bad record length");
    return record;
}

/// Where data records go: offsets wrap at the end of a segment, linear addresses only at 4 GB.
struct AddressBase {
    uint32_t base = 0;
    bool segmented = false;

    void Place(const HexRecord& record, uint32_t line, ProgramData& data) const {
        const uint32_t address = base + record.offset;
        const uint64_t room = segmented ? 0x10000 - record.offset : 0x1'0000'0000 - address;
        const auto fitting = static_cast<size_t>(std::min<uint64_t>(record.payload.size(), room));
        data.Add(address, fitting, line);
        data.Add(segmented ? base : 0, record.payload.size() - fitting, line);
    }
};

void Read(RecordReader& reader, ProgramData& data) {
    AddressBase base;
    do {
        const HexRecord record = ReadRecord(reader, data);
        switch (record.type) {
            case kData: base.Place(record, reader.LineNumber(), data); break;
            case kSegmentBase: base = {BigEndian(record.payload) << 4, true}; break;
            case kLinearBase: base = {BigEndian(record.payload) << 16, false}; break;
            case kSegmentStart:
            case kLinearStart: break;
            case kEnd: return reader.RequireNoMoreData(kMarks);
        }
    } while (reader.NextLine());
    reader.Fail("the file is truncated: it has no end record");
}

std::string Write(const ImageRanges& image) {
    RecordWriter out(image);
    const auto begin = [&out](size_t size, uint32_t offset, RecordType type) -> RecordWriter& {
        return out.Text(":").Number(size << 24 | offset << 8 | type, 4);
    };

    uint32_t upperHalf = 0;
    image.ForEachRecord([&](uint32_t address, std::span<const uint8_t> bytes) {
        if (address >> 16 != upperHalf) {
            upperHalf = address >> 16;
            begin(2, 0, kLinearBase).Number(upperHalf, 2).EndRecord(kRecordSum);
        }
        begin(bytes.size(), address & 0xFFFF, kData).Bytes(bytes).EndRecord(kRecordSum);
    });
    begin(0, 0, kEnd).EndRecord(kRecordSum);
    return out.Finish();
}

}  // namespace

const FileFormat kIntelHex{kMarks[0], Read, Write};

}  // namespace kelmora::pelto
