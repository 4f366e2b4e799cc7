#include "services/pelto60/program_data.h"

#include <algorithm>

#include "platform/text.h"

namespace kelmora::pelto {

ProgramData::ProgramData(std::string& text, SpanCheckCallback check)
    : store_(reinterpret_cast<uint8_t*>(text.data())), check_(check) {}

void ProgramData::Add(uint32_t address, size_t size, uint32_t line) {
    if (size == 0) return;
    const auto last = static_cast<uint32_t>(address + size - 1);
    if (last < address) throw FileError(line, "the record runs past address 0xFFFFFFFF");

    const bool refused = check_ && !check_(address, last);
    const auto offset = static_cast<uint32_t>(size_);
    size_ += size;
    if (!records_.empty()) {
        // Another record of the run, if all before it were whole: then its line tells each address's line.
        Record& run = records_.back();
        const uint64_t length = uint64_t{run.last} - run.first + 1;
        const bool follows = address == run.first + length && offset == run.offset + length && line == run.lastLine + 1
            && length == uint64_t{run.lastLine - run.line + 1} * run.recordSize;
        if (follows && size <= run.recordSize && refused == run.refused) {
            run.last = last;
            run.lastLine = line;
            return;
        }
    }
    records_.push_back({address, last, line, offset, static_cast<uint32_t>(size), line, refused});
}

void ProgramData::SortAndCheck() {
    if (!std::ranges::is_sorted(records_, {}, &Record::first)) std::ranges::stable_sort(records_, {}, &Record::first);

    // Whatever a record shares with those before it, it shares with the one of them that reaches furthest.
    const Record* furthest = nullptr;
    for (const Record& record : records_) {
        if (furthest && record.first <= furthest->last) CheckAgreement(*furthest, record);
        if (!furthest || record.last > furthest->last) furthest = &record;
    }
}

ProgramData::Refused ProgramData::DropRefused() {
    Refused refused;
    std::erase_if(records_, [&refused](const Record& record) {
        if (!record.refused) return false;
        if (refused.count == 0) refused.first = record.first;
        refused.count += record.RecordCount();
        return true;
    });
    return refused;
}

void ProgramData::CheckAgreement(const Record& lower, const Record& higher) const {
    const auto ours = BytesFrom(higher, higher.first);
    const auto theirs = BytesFrom(lower, higher.first);
    const auto [our, their] = std::ranges::mismatch(ours, theirs);
    if (our == ours.end() || their == theirs.end()) return;

    const auto address = static_cast<uint32_t>(higher.first + (our - ours.begin()));
    const uint32_t lowerLine = lower.LineOf(address);
    const uint32_t higherLine = higher.LineOf(address);
    throw FileError(std::max(lowerLine, higherLine),
                    Format("address 0x%X has another value on line %u", address, std::min(lowerLine, higherLine)));
}

}  // namespace kelmora::pelto
