#include "gui/model/area_context.h"

#include <algorithm>

#include "engine/include/tessik60.h"
#include "gui/model/area_file_list.h"
#include "platform/text.h"
#include "services/configuration.h"
#include "services/memory_map.h"
#include "services/messages.h"
#include "services/protections.h"

namespace kelmora::gui {

/// The lines that an operation writes: start for the whole area and for a section, success, failure.
struct OperationTexts {
    std::string (*whole)(const char* area);
    std::string (*section)(uint32_t start, uint32_t end, const char* area);
    std::string (*success)(const char* area);
    std::string (*failure)(const char* area);
};

namespace {

constexpr size_t kLongestValue = 1023;

constexpr OperationTexts kProgram{
    [](const char* area) { return Format("> Programming  %s area...", area); },
    [](uint32_t start, uint32_t end, const char* area) {
        return Format("> Programming section [%X-%X] of %s area...", start, end, area);
    },
    [](const char* area) { return Format("< %s programming completed.", area); },
    [](const char* area) { return Format("< %s programming failed.", area); },
};
constexpr OperationTexts kVerify{
    [](const char* area) { return Format("> Verifying %s area...", area); },
    [](uint32_t start, uint32_t end, const char* area) {
        return Format("> Verifying section [%X-%X] of %s area...", start, end, area);
    },
    [](const char* area) { return Format("< %s successfully verified.", area); },
    [](const char* area) { return Format("< %s verifying failed.", area); },
};
constexpr OperationTexts kBlankCheck{
    [](const char* area) { return Format("> Blank checking %s area...", area); },
    [](uint32_t start, uint32_t end, const char* area) {
        return Format("> Blank checking section [%X-%X] of %s area...", start, end, area);
    },
    [](const char* area) { return Format("< Blank checking %s area completed.", area); },
    [](const char* area) { return Format("< Blank checking %s area failed.", area); },
};
constexpr OperationTexts kErase{
    [](const char* area) { return Format("> Erasing sector %s ...", area); },
    [](uint32_t start, uint32_t end, const char* area) {
        return Format("> Erasing section [%X-%X] of %s area...", start, end, area);
    },
    [](const char* area) { return Format("< %s successfully erased and blank checked.", area); },
    [](const char* area) { return Format("< %s erasing failed.", area); },
};

bool IsWholeArea(uint32_t start, uint32_t end) {
    return start == kWholeAreaStart && end == kWholeAreaEnd;
}

/// A value that the description must have; its absence is reported as a warning.
std::optional<std::string> Required(const std::string& section, const std::string& key) {
    auto value = config::Value(config::kDeviceFile, section, key, kLongestValue);
    if (!value && !value.tooLong) ReportWarning("%s", config::LastError().c_str());
    return value ? std::optional(*value) : std::nullopt;
}

std::optional<uint32_t> RequiredNumber(const std::string& section, const std::string& key) {
    const auto value = Required(section, key);
    if (!value) return std::nullopt;
    return ParseNumber(*value).value_or(0);
}

}  // namespace

bool CFactoryContext::Init(const std::string& tabSection, const std::string& areaName) {
    section_ = tabSection + "." + areaName;
    name_ = areaName;
    return true;
}

std::optional<int> CFactoryContext::GetId() {
    int id = -1;
    if (!EGetId(name_.c_str(), &id)) return std::nullopt;
    return id;
}

std::string CFactoryContext::GetClassType() const {
    return Required(section_, "ClassType").value_or("");
}

bool CAreaContext::Init(const std::string& tabSection, const std::string& areaName) {
    section_ = tabSection + "." + areaName;
    name_ = areaName;

    const auto classType = Required(section_, "ClassType");
    if (!classType) return false;
    classType_ = *classType;
    const auto blank = RequiredNumber(section_, "BlankValue");
    if (!blank) return false;
    blankValue_ = static_cast<uint8_t>(*blank);
    for (auto [key, range] :
         {std::pair{"ReadRange", &readRange_}, {"ProgRange", &progRange_}, {"VerifRange", &verifRange_}}) {
        const auto value = config::Value(config::kDeviceFile, section_, key, kLongestValue);
        *range = value ? static_cast<int>(ParseNumber(*value).value_or(0)) : 1;
    }

    const auto lines = config::Section(config::kDeviceFile, section_ + ".Map", config::kLongestMap);
    if (!lines) {
        if (!lines.tooLong) ReportWarning("%s", config::LastError().c_str());
        return false;
    }
    // The engine read this map when the device was selected and has said what is wrong with it.
    const auto map = config::ReadMemoryMap(*lines, name_, false);
    if (!map) return false;
    map_.clear();
    for (const config::MapEntry& entry : map->entries)
        map_.push_back({entry.range.first, entry.range.last, entry.name});
    lastMapAddress_ = map_.back().end;
    // The engine leaves the other lines out without a word.
    if (map->leftOut) {
        ReportWarning("The map of the %s area has more than %zu lines; only the first %zu are used.", name_.c_str(),
                      kMostMapLines, kMostMapLines);
    }

    // The engine read the protections when the device was selected, said what is wrong with them and guards only
    // those it kept; the program shows those same ones.
    const auto protections = config::ReadProtections(tabSection, false);
    if (!protections) return false;
    protectModes_.clear();
    for (const config::Protection& protection : *protections) {
        if (protection.area == name_) protectModes_.push_back({protection.name, false, protection.addresses});
    }

    CAreaContext::FillBlank();
    SetState(false, false, false);
    return true;
}

std::optional<int> CAreaContext::GetId() {
    if (areaId_ < 0) {
        int found = -1;
        if (!EGetId(name_.c_str(), &found)) return std::nullopt;
        areaId_ = found;
    }
    return areaId_;
}

AreaImage* CAreaContext::GetImage() {
    const auto id = GetId();
    if (!id) return nullptr;
    if (!image_ && !map_.empty()) {
        int size = 0;
        // The engine's pointer is where the byte of address A is at index A; its image starts at the map's start.
        if (uint8_t* base = EGetImagePtr(*id, &size); base && size > 0) {
            const uint32_t first = map_.front().start;
            const uint64_t span = uint64_t{lastMapAddress_} - first + 1;
            image_.emplace(std::span(base + first, static_cast<size_t>(std::min<uint64_t>(span, size))), first);
        }
    }
    return image_ ? &*image_ : nullptr;
}

void CAreaContext::FillBlank() {
    if (AreaImage* image = GetImage()) image->Fill(blankValue_);
}

void CAreaContext::SetProtectState(const std::string& name, bool on) {
    for (CProtectMode& mode : protectModes_) {
        if (mode.name == name) mode.on = on;
    }
}

std::vector<uint32_t> CAreaContext::CollectActiveProtected() const {
    std::vector<uint32_t> addresses;
    for (const CProtectMode& mode : protectModes_) {
        if (mode.on) addresses.insert(addresses.end(), mode.addresses.begin(), mode.addresses.end());
    }
    return addresses;
}

bool CAreaContext::IsProtectedInRange(uint32_t lo, uint32_t hi) const {
    return std::ranges::any_of(protectModes_, [&](const CProtectMode& mode) {
        return mode.on && std::ranges::any_of(mode.addresses, [&](uint32_t a) { return a >= lo && a <= hi; });
    });
}

bool CAreaContext::IsProtected(uint32_t address) const {
    return IsProtectedInRange(address, address);
}

bool CAreaContext::IsValidAddress(uint32_t address) const {
    const auto line = std::ranges::find_if(map_, [&](const CSingleMap& each) { return each.end >= address; });
    return line != map_.end() && line->start <= address;
}

bool CAreaContext::IsValidRange(uint32_t lo, uint32_t hi) const {
    if (hi < lo) return false;
    auto line = std::ranges::find_if(map_, [&](const CSingleMap& each) { return each.end >= lo; });
    if (line == map_.end() || line->start > lo) return false;
    while (line->end < hi) {
        const auto next = line + 1;
        if (next == map_.end() || line->end == kWholeAreaEnd || next->start != line->end + 1) return false;
        line = next;
    }
    return true;
}

void CAreaContext::SetState(bool modified, bool programmed, bool force) {
    const bool changed = modified != modified_ || programmed != programmed_;
    modified_ = modified;
    programmed_ = programmed;
    if (!programmed) programmedSections_.clear();
    if ((changed || force) && host_) host_->RefreshDeviceStatus();
}

uint8_t CAreaContext::GetByte(uint32_t address) {
    const AreaImage* image = GetImage();
    return image ? image->Read(address).value_or(blankValue_) : blankValue_;
}

bool CAreaContext::SetByte(uint32_t address, uint8_t value) {
    AreaImage* image = GetImage();
    if (!image || !image->Contains(address)) return ReportError("Internal Error, invalid address");
    if (!IsBuildingTabs()) SetState(true, false, false);
    return image->Write(address, value);
}

bool CAreaContext::RunOperation(uint32_t start, uint32_t end, const OperationTexts& texts, int (*whole)(int),
                                int (*section)(int, uint32_t, uint32_t)) {
    const auto id = GetId();
    if (!id) return false;
    const bool all = IsWholeArea(start, end);
    const char* area = name_.c_str();
    ReportMessage("%s", (all ? texts.whole(area) : texts.section(start, end, area)).c_str());
    const bool ok = (all ? whole(*id) : section(*id, start, end)) != 0;
    if (ok)
        ReportMessage("%s", texts.success(area).c_str());
    else
        ReportError("%s", texts.failure(area).c_str());
    return ok;
}

bool CAreaContext::Read(uint32_t start, uint32_t end) {
    const auto id = GetId();
    if (!id) return false;
    return (IsWholeArea(start, end) ? EAllRead(*id) : EReadArea(*id, start, end)) != 0;
}

bool CAreaContext::Program(uint32_t start, uint32_t end) {
    if (!RunOperation(start, end, kProgram, EProgAll, EProgArea)) return false;
    if (IsWholeArea(start, end)) {
        SetState(modified_, true, false);
    } else {
        // Programming every line of the map one section after another programs the whole area too.
        programmedSections_.push_back({start, end});
        if (CoveredBySections()) SetState(modified_, true, false);
    }
    return true;
}

bool CAreaContext::CoveredBySections() const {
    return std::ranges::all_of(map_, [&](const CSingleMap& line) {
        uint64_t next = line.start;  // The first address of the line not yet known to be programmed.
        for (bool progress = true; progress && next <= line.end;) {
            progress = false;
            for (const CSingleMap& done : programmedSections_) {
                if (done.start <= next && done.end >= next) {
                    next = uint64_t{done.end} + 1;
                    progress = true;
                }
            }
        }
        return next > line.end;
    });
}

bool CAreaContext::Verify(uint32_t start, uint32_t end) {
    return RunOperation(start, end, kVerify, EVerifyAll, EVerifyArea);
}

bool CEpromContext::BlankCheck(uint32_t start, uint32_t end) {
    return RunOperation(start, end, kBlankCheck, EBlankAll, EBlankArea);
}

bool CFlashContext::Erase(uint32_t start, uint32_t end) {
    return RunOperation(start, end, kErase, EEraseAll, EEraseArea);
}

bool CAreaContext::LoadFile(const std::string& path) {
    const auto id = GetId();
    if (!id) return false;
    ReportMessage("> Loading file %s in %s area  ...", path.c_str(), name_.c_str());
    if (!ELoadFile(path.c_str(), *id)) return ReportError("< File loading failed.");
    SetState(false, false, true);
    const auto sums = Checksum();
    ReportMessage("< File successfully loaded. File Checksum 0x%X", static_cast<uint32_t>(sums ? sums->file : 0));
    return true;
}

bool CAreaContext::SaveFile(const std::string& path) {
    const auto id = GetId();
    if (!id) return false;
    ReportMessage("> Saving file %s ...", path.c_str());
    if (!ESaveFile(path.c_str(), *id)) return ReportError("< File saving failed.");
    SetState(false, programmed_, false);
    ReportMessage("< File successfully saved.");
    return true;
}

std::optional<CAreaContext::Checksums> CAreaContext::Checksum() {
    const auto id = GetId();
    Checksums sums;
    if (!id || !ECheckSum(*id, &sums.file, &sums.image)) return std::nullopt;
    return sums;
}

std::optional<uint32_t> CAreaContext::Search(std::span<const uint8_t> pattern, uint32_t from) {
    const AreaImage* image = GetImage();
    if (!image) return std::nullopt;
    auto line =
        std::ranges::find_if(map_, [&](const CSingleMap& each) { return each.start <= from && each.end >= from; });
    for (; line != map_.end(); ++line) {
        if (const auto found = image->Find(pattern, std::max(from, line->start), line->end)) return found;
    }
    return std::nullopt;
}

CAreaContext::Snapshot CAreaContext::TakeSnapshot() {
    Snapshot snapshot{{}, modified_, programmed_};
    if (const AreaImage* image = GetImage()) snapshot.bytes.assign(image->All().begin(), image->All().end());
    return snapshot;
}

void CAreaContext::Restore(const Snapshot& snapshot) {
    if (AreaImage* image = GetImage()) {
        std::copy_n(snapshot.bytes.begin(), std::min(snapshot.bytes.size(), image->Size()), image->All().begin());
    }
    SetState(snapshot.modified, snapshot.programmed, false);
}

CArea::CArea(std::unique_ptr<CAreaContext> context, std::unique_ptr<CAreaFileList> files)
    : context_(std::move(context)), files_(std::move(files)) {}

CArea::~CArea() = default;

}  // namespace kelmora::gui
