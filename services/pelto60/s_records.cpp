#include "platform/text.h"
#include "services/pelto60/file_format.h"

namespace kelmora::pelto {
namespace {

enum class Role { Header, Data, Count, End };

struct RecordType {
    std::string_view name;
    Role role;
    size_t addressSize;
};

constexpr std::array<RecordType, 9> kTypes{{
    {"S0", Role::Header, 2},
    {"S1", Role::Data, 2},
    {"S2", Role::Data, 3},
    {"S3", Role::Data, 4},
    {"S5", Role::Count, 2},
    {"S6", Role::Count, 3},
    {"S7", Role::End, 4},
    {"S8", Role::End, 3},
    {"S9", Role::End, 2},
}};

constexpr std::array<std::string_view, 3> kDataMarks{"S1", "S2", "S3"};
constexpr uint8_t kRecordSum = 0xFF;

/// By the digit of its type.
constexpr auto kTypesByDigit = [] {
    std::array<const RecordType*, 10> types{};
    for (const RecordType& type : kTypes) types[type.name[1] - '0'] = &type;
    return types;
}();

const RecordType* TypeOf(char digit) {
    return digit >= '0' && digit <= '9' ? kTypesByDigit[digit - '0'] : nullptr;
}

struct SRecord {
    Role role;
    uint32_t address;
    std::span<const uint8_t> payload;
};

SRecord ReadRecord(RecordReader& reader, ProgramData& data) {
    const std::string_view line = reader.Line();
    if (line.size() < 2 || (line[0] != 'S' && line[0] != 's')) reader.Fail("not an S-record");
    const RecordType* type = TypeOf(line[1]);
    if (!type) reader.Fail("bad record type");

    const std::string_view digits = line.substr(2);
    reader.RequireRecordLength(digits);
    const auto [head, rest] = reader.Decode(digits, 1 + type->addressSize, data.Free());  // Count and address.
    const size_t size = head.size() + rest.size();
    const size_t frameSize = type->addressSize + 2;  // With the checksum.
    const bool hasPayload = type->role == Role::Header || type->role == Role::Data;
    if (size < frameSize || size != head[0] + 1u || (!hasPayload && size != frameSize))
        reader.Fail("bad record length");
    reader.RequireSum(kRecordSum);
    return {type->role, BigEndian(head.subspan(1)), rest.first(size - frameSize)};
}

void Read(RecordReader& reader, ProgramData& data) {
    uint32_t dataRecords = 0;
    bool counted = false;
    do {
        const SRecord record = ReadRecord(reader, data);
        switch (record.role) {
            case Role::Header: break;
            case Role::Data:
                data.Add(record.address, record.payload.size(), reader.LineNumber());
                ++dataRecords;
                counted = false;
                break;
            case Role::Count:
                if (record.address != dataRecords) {
                    reader.Fail(Format("bad record count: %u stated, %u found", record.address, dataRecords));
                }
                counted = true;
                break;
            case Role::End: return reader.RequireNoMoreData(kDataMarks);
        }
    } while (reader.NextLine());
    if (!counted) reader.Fail("the file is truncated: it ends without an end record or a count record");
}

std::string Write(const ImageRanges& image) {
    RecordWriter out(image);
    const auto write = [&out](Role role, size_t addressSize, uint32_t address, std::span<const uint8_t> bytes) {
        const auto type = std::ranges::find_if(
            kTypes, [&](const RecordType& known) { return known.role == role && known.addressSize == addressSize; });
        out.Text(type->name).Number(addressSize + bytes.size() + 1, 1).Number(address, addressSize);
        out.Bytes(bytes).EndRecord(kRecordSum);
    };

    uint32_t highest = 0;
    for (const AddressRange& range : image.ranges) highest = std::max(highest, range.last);
    const size_t addressSize = highest > 0xFFFFFF ? 4 : highest > 0xFFFF ? 3 : 2;

    write(Role::Header, 2, 0, {});
    image.ForEachRecord(
        [&](uint32_t address, std::span<const uint8_t> bytes) { write(Role::Data, addressSize, address, bytes); });
    write(Role::End, addressSize, 0, {});
    return out.Finish();
}

}  // namespace

const FileFormat kSRecords{"S", Read, Write};

}  // namespace kelmora::pelto
