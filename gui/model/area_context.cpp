#include "gui/model/area_context.h"

#include <algorithm>
#include <cstring>

#include "engine/include/tessik60.h"
#include "gui/model/area_file_list.h"
#include "gui/model/config_queries.h"
#include "platform/text.h"
#include "services/configuration.h"
#include "services/messages.h"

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

/// "[start-end]:name"; nothing for a line that is not one.
std::optional<CSingleMap> ParseMapEntry(std::string_view line) {
    const size_t open = line.find('[');
    if (open == std::string_view::npos) return std::nullopt;
    line.remove_prefix(open + 1);
    const auto start = TakeNumber(line);
    if (!start || !line.starts_with('-')) return std::nullopt;
    line.remove_prefix(1);
    const auto end = TakeNumber(line);
    if (!end || !line.starts_with(']') || *end < *start) return std::nullopt;
    const size_t colon = line.find(':');
    const std::string name(colon == std::string_view::npos ? std::string_view() : Trim(line.substr(colon + 1)));
    return CSingleMap{*start, *end, name};
}

}  // namespace

bool CFactoryContext::Init(const std::string& tabSection, const std::string& areaName) {
    section_ = tabSection + "." + areaName;
    name_ = areaName;
    return true;
}

bool CFactoryContext::GetId(int& id) {
    return EGetId(name_.c_str(), &id) != 0;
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
    map_.clear();
    for (const std::string& line : *lines) {
        const auto entry = ParseMapEntry(line);
        if (!entry) continue;
        // The engine keeps only so many lines; editing past them would reach outside its image.
        if (map_.size() == kMostMapLines) {
            ReportWarning("The map of the %s area has more than %zu lines; only the first %zu are used.", name_.c_str(),
                          kMostMapLines, kMostMapLines);
            break;
        }
        map_.push_back(*entry);
        lastMapAddress_ = entry->end;
    }

    protectModes_.clear();
    StringList names;
    ListProtections(section_, names);
    for (const std::string& name : names) {
        const std::string protection = section_ + ".Protection." + name;
        const auto count = RequiredNumber(protection, "NbAddr");
        if (!count) return false;
        CProtectMode mode{name, false, {}};
        for (uint32_t i = 1; i <= *count; ++i) {
            const auto address = RequiredNumber(protection, Format("Addr%u", i));
            if (!address) return false;
            mode.addresses.push_back(*address);
        }
        protectModes_.push_back(std::move(mode));
    }

    CAreaContext::FillBlank();
    SetState(false, false, false);
    return true;
}

bool CAreaContext::GetId(int& id) {
    if (areaId_ < 0) {
        int found = -1;
        if (!EGetId(name_.c_str(), &found)) return false;
        areaId_ = found;
    }
    id = areaId_;
    return true;
}

bool CAreaContext::GetImage(uint8_t*& base) {
    int id = 0;
    if (!GetId(id)) return false;
    if (!image_) {
        int size = 0;
        image_ = EGetImagePtr(id, &size);
        imageSize_ = image_ ? size : 0;
    }
    base = image_;
    return image_ != nullptr;
}

size_t CAreaContext::SpanSize() const {
    if (map_.empty()) return 0;
    const uint64_t span = uint64_t{lastMapAddress_} - map_.front().start + 1;
    return static_cast<size_t>(std::min<uint64_t>(span, static_cast<uint64_t>(std::max(imageSize_, 0))));
}

void CAreaContext::FillBlank() {
    uint8_t* base = nullptr;
    if (!GetImage(base) || map_.empty()) return;
    std::memset(base + map_.front().start, blankValue_, SpanSize());
}

void CAreaContext::SetProtectState(const std::string& name, bool on) {
    for (CProtectMode& mode : protectModes_) {
        if (mode.name == name) mode.on = on;
    }
}

int CAreaContext::CollectActiveProtected(std::vector<uint32_t>& out) const {
    out.clear();
    for (const CProtectMode& mode : protectModes_) {
        if (mode.on) out.insert(out.end(), mode.addresses.begin(), mode.addresses.end());
    }
    return static_cast<int>(out.size());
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

bool CAreaContext::InImage(uint32_t address) {
    uint8_t* base = nullptr;
    return GetImage(base) && !map_.empty() && address >= map_.front().start && address <= lastMapAddress_
        && address - map_.front().start < SpanSize();
}

uint8_t CAreaContext::GetByte(uint32_t address) {
    return InImage(address) ? image_[address] : blankValue_;
}

bool CAreaContext::SetByte(uint32_t address, uint8_t value) {
    if (!InImage(address)) return ReportError("Internal Error, invalid address");
    if (!IsBuildingTabs()) SetState(true, false, false);
    image_[address] = value;
    return true;
}

bool CAreaContext::RunOperation(uint32_t start, uint32_t end, const OperationTexts& texts, int (*whole)(int),
                                int (*section)(int, uint32_t, uint32_t)) {
    int id = 0;
    if (!GetId(id)) return false;
    const bool all = IsWholeArea(start, end);
    const char* area = name_.c_str();
    ReportMessage("%s", (all ? texts.whole(area) : texts.section(start, end, area)).c_str());
    const bool ok = (all ? whole(id) : section(id, start, end)) != 0;
    if (ok)
        ReportMessage("%s", texts.success(area).c_str());
    else
        ReportError("%s", texts.failure(area).c_str());
    return ok;
}

bool CAreaContext::Read(uint32_t start, uint32_t end) {
    int id = 0;
    if (!GetId(id)) return false;
    return (IsWholeArea(start, end) ? EAllRead(id) : EReadArea(id, start, end)) != 0;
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
    int id = 0;
    if (!GetId(id)) return false;
    ReportMessage("> Loading file %s in %s area  ...", path.c_str(), name_.c_str());
    if (!ELoadFile(path.c_str(), id)) return ReportError("< File loading failed.");
    SetState(false, false, true);
    int fileSum = 0;
    int imageSum = 0;
    Checksum(fileSum, imageSum);
    ReportMessage("< File successfully loaded. File Checksum 0x%X", static_cast<uint32_t>(fileSum));
    return true;
}

bool CAreaContext::SaveFile(const std::string& path) {
    int id = 0;
    if (!GetId(id)) return false;
    ReportMessage("> Saving file %s ...", path.c_str());
    if (!ESaveFile(path.c_str(), id)) return ReportError("< File saving failed.");
    SetState(false, programmed_, false);
    ReportMessage("< File successfully saved.");
    return true;
}

bool CAreaContext::Checksum(int& fileSum, int& imageSum) {
    int id = 0;
    return GetId(id) && ECheckSum(id, &fileSum, &imageSum) != 0;
}

bool CAreaContext::Search(std::span<const uint8_t> pattern, uint32_t from, uint32_t& found) {
    if (pattern.empty() || !InImage(from)) return false;
    const uint64_t imageStart = map_.front().start;
    const uint64_t imageEnd = imageStart + SpanSize();  // One past the last byte of the image.
    if (pattern.size() > imageEnd - imageStart) return false;
    const uint64_t lastStart = imageEnd - pattern.size();  // A match may run past its line, never past the image.
    auto line =
        std::ranges::find_if(map_, [&](const CSingleMap& each) { return each.start <= from && each.end >= from; });
    for (; line != map_.end(); ++line) {
        const uint64_t first = std::max(from, line->start);
        const uint64_t last = std::min<uint64_t>(line->end, lastStart);
        if (first > last) continue;
        const uint8_t* end = image_ + last + pattern.size();
        const uint8_t* match = std::search(static_cast<const uint8_t*>(image_) + first, end, pattern.data(),
                                           pattern.data() + pattern.size());
        if (match != end) {
            found = static_cast<uint32_t>(match - image_);
            return true;
        }
    }
    return false;
}

CAreaContext::Snapshot CAreaContext::TakeSnapshot() {
    Snapshot snapshot{{}, modified_, programmed_};
    uint8_t* base = nullptr;
    if (GetImage(base) && !map_.empty()) {
        const uint8_t* first = base + map_.front().start;
        snapshot.bytes.assign(first, first + SpanSize());
    }
    return snapshot;
}

void CAreaContext::Restore(const Snapshot& snapshot) {
    uint8_t* base = nullptr;
    if (GetImage(base) && !map_.empty()) {
        std::copy_n(snapshot.bytes.begin(), std::min(snapshot.bytes.size(), SpanSize()), base + map_.front().start);
    }
    SetState(snapshot.modified, snapshot.programmed, false);
}

CArea::CArea(std::unique_ptr<CAreaContext> context, std::unique_ptr<CAreaFileList> files)
    : context_(std::move(context)), files_(std::move(files)) {}

CArea::~CArea() = default;

}  // namespace kelmora::gui
