#include "services/pelto60/loader.h"

#include <cstring>
#include <numeric>

#include "platform/files.h"
#include "services/messages.h"

namespace kelmora::pelto {
namespace {

/// Counts occurrences of something that is reported once.
struct Tally {
    size_t count = 0;
    uint32_t firstAddress = 0;

    void Add(uint32_t address) {
        if (count++ == 0) firstAddress = address;
    }
};

/// The sum of the bytes, eight at a time: each image byte is added once, and a byte at a time would take longer than
/// the copy.
uint32_t ByteSum(std::span<const uint8_t> bytes) {
    constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FF;
    constexpr uint64_t kEvenHalves = 0x0000FFFF0000FFFF;
    constexpr size_t kWordsPerFold = 128;  // Four 16-bit lanes gain at most 510 a word.
    uint32_t sum = 0;
    for (size_t words = bytes.size() / sizeof(uint64_t); words != 0;) {
        const size_t count = std::min(words, kWordsPerFold);
        uint64_t lanes = 0;
        for (size_t i = 0; i < count; ++i) {
            uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i * sizeof word, sizeof word);
            lanes += (word & kEvenBytes) + (word >> 8 & kEvenBytes);
        }
        const uint64_t halves = (lanes & kEvenHalves) + (lanes >> 16 & kEvenHalves);
        sum += static_cast<uint32_t>(halves) + static_cast<uint32_t>(halves >> 32);
        bytes = bytes.subspan(count * sizeof(uint64_t));
        words -= count;
    }
    return std::accumulate(bytes.begin(), bytes.end(), sum);
}

/// The data of the file's text, whose bytes it keeps there.
ProgramData Parse(std::string& text, std::initializer_list<const FileFormat*> formats, SpanCheckCallback check) {
    RecordReader reader(text);
    if (!reader.NextLine()) throw FileError(1, "the file is empty");

    const auto* format = std::ranges::find_if(formats, [&reader](const FileFormat* candidate) {
        return EqualsIgnoringCase(reader.Line().substr(0, candidate->mark.size()), candidate->mark);
    });
    if (format == formats.end()) reader.Fail("neither Intel HEX nor S-records");

    ProgramData data(text, check);
    (*format)->read(reader, data);
    data.SortAndCheck();
    return data;
}

}  // namespace

bool Loader::Load(const std::string& path, uint8_t* base, std::initializer_list<const FileFormat*> formats) {
    checksum_ = 0;
    std::error_code readError;
    auto text = platform::ReadWholeFile(platform::PathFromText(path), readError);
    if (!text) return ReportError("Cannot read %s: %s", path.c_str(), readError.message().c_str());

    std::optional<ProgramData> data;
    try {
        data.emplace(Parse(*text, formats, spanCheck_));
    } catch (const FileError& error) {
        return ReportError("%s, line %u: %s", path.c_str(), error.line, error.what());
    }

    DropRefusedRecords(path, *data);
    if (data->Records().empty()) return ReportError("%s holds no data for this memory area", path.c_str());

    WriteImage(path, *data, base);
    return true;
}

void Loader::DropRefusedRecords(const std::string& path, ProgramData& data) {
    const ProgramData::Refused refused = data.DropRefused();
    if (refused.count != 0) {
        ReportWarning("%s: skipped %zu record%s outside the memory area, the first at address 0x%X", path.c_str(),
                      refused.count, refused.count == 1 ? "" : "s", refused.first);
    }
}

void Loader::WriteImage(const std::string& path, const ProgramData& data, uint8_t* base) {
    Tally kept;
    auto nextProtected = protected_.begin();
    uint64_t next = 0;  // Records may overlap; each address is written once.

    for (const ProgramData::Record& record : data.Records()) {
        for (next = std::max<uint64_t>(next, record.first); next <= record.last;) {
            const auto address = static_cast<uint32_t>(next);
            while (nextProtected != protected_.end() && *nextProtected < address) ++nextProtected;

            auto bytes = data.BytesFrom(record, address);
            if (nextProtected != protected_.end() && *nextProtected <= record.last) {
                bytes = bytes.first(*nextProtected - address);
                kept.Add(*nextProtected);
                ++next;
            }
            if (!bytes.empty()) std::memcpy(ByteAt(base, address), bytes.data(), bytes.size());
            checksum_ += ByteSum(bytes);
            next += bytes.size();
        }
    }
    if (kept.count != 0) {
        ReportWarning("%s: left %zu protected address%s unchanged, the first at 0x%X", path.c_str(), kept.count,
                      kept.count == 1 ? "" : "es", kept.firstAddress);
    }
}

}  // namespace kelmora::pelto
