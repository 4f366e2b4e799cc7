#include "services/pelto60/program_data.h"

#include <algorithm>

#include "platform/text.h"

namespace kelmora::pelto {

ProgramData::ProgramData(size_t fileSize) {
    constexpr size_t kUsualLineLength = 40;
    records_.reserve(fileSize / kUsualLineLength);
    bytes_.reserve(fileSize / 2);
}

void ProgramData::Add(uint32_t address, std::span<const uint8_t> bytes, uint32_t line) {
    if (bytes.empty()) return;
    const auto last = static_cast<uint32_t>(address + bytes.size() - 1);
    if (last < address) throw FileError(line, "the record runs past address 0xFFFFFFFF");

    records_.push_back({address, last, line, static_cast<uint32_t>(bytes_.size())});
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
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

void ProgramData::CheckAgreement(const Record& lower, const Record& higher) const {
    const auto ours = BytesFrom(higher, higher.first);
    const auto theirs = BytesFrom(lower, higher.first);
    const auto [our, their] = std::ranges::mismatch(ours, theirs);
    if (our == ours.end() || their == theirs.end()) return;

    const auto address = static_cast<uint32_t>(higher.first + (our - ours.begin()));
    throw FileError(std::max(lower.line, higher.line),
                    Format("address 0x%X has another value on line %u", address, std::min(lower.line, higher.line)));
}

}  // namespace kelmora::pelto
