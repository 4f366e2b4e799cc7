#include "services/pelto60/loader.h"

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

ProgramData Parse(std::string_view text, std::initializer_list<const FileFormat*> formats) {
    RecordReader reader(text);
    if (!reader.NextLine()) throw FileError(1, "the file is empty");

    const auto* format = std::ranges::find_if(formats, [&reader](const FileFormat* candidate) {
        return EqualsIgnoringCase(reader.Line().substr(0, candidate->mark.size()), candidate->mark);
    });
    if (format == formats.end()) reader.Fail("neither Intel HEX nor S-records");

    ProgramData data(text.size());
    (*format)->read(reader, data);
    data.SortAndCheck();
    return data;
}

std::optional<ProgramData> ReadProgramFile(const std::string& path, std::initializer_list<const FileFormat*> formats) {
    std::error_code readError;
    try {
        if (const auto text = platform::ReadWholeFile(platform::PathFromText(path), readError))
            return Parse(*text, formats);
        ReportError("Cannot read %s: %s", path.c_str(), readError.message().c_str());
    } catch (const FileError& error) {
        ReportError("%s, line %u: %s", path.c_str(), error.line, error.what());
    }
    return std::nullopt;
}

}  // namespace

bool Loader::Load(const std::string& path, uint8_t* base, std::initializer_list<const FileFormat*> formats) {
    checksum_ = 0;
    auto data = ReadProgramFile(path, formats);
    if (!data) return false;

    DropRefusedRecords(path, *data);
    if (data->Records().empty()) return ReportError("%s holds no data for this memory area", path.c_str());

    WriteImage(path, *data, base);
    return true;
}

void Loader::DropRefusedRecords(const std::string& path, ProgramData& data) const {
    if (!spanCheck_) return;

    Tally refused;
    data.DropIf([&](const ProgramData::Record& record) {
        if (spanCheck_(record.first, record.last)) return false;
        refused.Add(record.first);
        return true;
    });
    if (refused.count != 0) {
        ReportWarning("%s: skipped %zu record%s outside the memory area, the first at address 0x%X", path.c_str(),
                      refused.count, refused.count == 1 ? "" : "s", refused.firstAddress);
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
            std::ranges::copy(bytes, ByteAt(base, address));
            checksum_ = std::accumulate(bytes.begin(), bytes.end(), checksum_);
            next += bytes.size();
        }
    }
    if (kept.count != 0) {
        ReportWarning("%s: left %zu protected address%s unchanged, the first at 0x%X", path.c_str(), kept.count,
                      kept.count == 1 ? "" : "es", kept.firstAddress);
    }
}

}  // namespace kelmora::pelto
