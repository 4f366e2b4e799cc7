#include "gui/model/option_byte.h"

#include <algorithm>

#include "platform/text.h"
#include "services/configuration.h"
#include "services/messages.h"

namespace kelmora::gui {
namespace {

constexpr int kBits = 8;
constexpr size_t kLongestValue = 1023;
constexpr size_t kLongestList = config::kLongestMap;

/// The mask of bits first..last.
uint8_t FieldMask(int first, int last) {
    return static_cast<uint8_t>(((1u << (last - first + 1)) - 1) << first);
}

/// A bit number of a field entry: a number, blanks around it, and nothing else.
std::optional<int> BitNumber(std::string_view text) {
    text = Trim(text);
    const auto number = TakeNumber(text);
    if (!number || !Trim(text).empty() || *number >= kBits) return std::nullopt;
    return static_cast<int>(*number);
}

/// The name of a field entry: up to the first "[", ":" or "]".
std::string DisplayName(std::string_view entry) {
    return std::string(Trim(entry.substr(0, std::min(entry.find_first_of("[:]"), entry.size()))));
}

}  // namespace

uint8_t CBitField::Extract(uint8_t byte) const {
    return static_cast<uint8_t>((byte & FieldMask(firstBit_, lastBit_)) >> firstBit_);
}

uint8_t CBitField::Insert(uint8_t byte, uint32_t value) const {
    const uint8_t mask = FieldMask(firstBit_, lastBit_);
    // Bits of the value beyond the field's width would land in the neighbouring fields.
    return static_cast<uint8_t>((byte & ~mask) | ((value << firstBit_) & mask));
}

std::string CBitField::ValueToName(uint8_t value) const {
    const auto found = valueToName_.find(value);
    return found == valueToName_.end() ? std::string() : found->second;
}

std::optional<uint8_t> CBitField::NameToValue(const std::string& name) const {
    const auto found = nameToValue_.find(name);
    if (found == nameToValue_.end()) return std::nullopt;
    return found->second;
}

bool CBitField::Init(const std::string& byteSection, const std::string& entry) {
    const size_t open = entry.find('[');
    const size_t firstColon = entry.find(':', open == std::string::npos ? 0 : open);
    const size_t lastColon = entry.rfind(':');
    const size_t close = entry.find(']', lastColon == std::string::npos ? 0 : lastColon);
    std::optional<int> first;
    std::optional<int> last;
    if (open != std::string::npos && firstColon != std::string::npos && close != std::string::npos) {
        first = BitNumber(std::string_view(entry).substr(open + 1, firstColon - open - 1));
        last = BitNumber(std::string_view(entry).substr(lastColon + 1, close - lastColon - 1));
    }
    if (!first || !last) {
        return ReportError("Bad configuration file format, the bitfield %s of %s needs two bit numbers from 0 to 7.",
                           entry.c_str(), byteSection.c_str());
    }
    firstBit_ = std::min(*first, *last);
    lastBit_ = std::max(*first, *last);

    std::optional<uint32_t> factorisation;
    if (const auto value = config::Value(config::kDeviceFile, byteSection, "FactorisationValue", kLongestValue)) {
        factorisation = ParseNumber(*value).value_or(0);
    }

    const auto lines = config::Section(config::kDeviceFile, byteSection + "." + entry, kLongestList);
    if (!lines) {
        if (!lines.tooLong) ReportWarning("%s", config::LastError().c_str());
        return false;
    }
    for (const std::string& line : *lines) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const uint32_t number = ParseNumber(line.substr(0, equals)).value_or(0);
        const auto value = static_cast<uint8_t>(number);
        const std::string name(Trim(std::string_view(line).substr(equals + 1)));
        if (factorisation == number) {
            // The catch-all name: every value that no other line names.
            for (int each = 0; each <= 0xFF; ++each) valueToName_[static_cast<uint8_t>(each)] = name;
        }
        valueNames_.push_back(name);
        nameToValue_[name] = value;
        valueToName_[value] = name;
    }
    return true;
}

void CBitField::InitReserved(int bit, int value) {
    firstBit_ = lastBit_ = bit;
    const std::string name = value ? "Reserved set to 1" : "Reserved set to 0";
    valueNames_ = {name};
    nameToValue_[name] = static_cast<uint8_t>(value);
    valueToName_[static_cast<uint8_t>(value)] = name;
}

void CBitField::InitSingleBit(int base, int offset) {
    firstBit_ = lastBit_ = base + offset;
    placeholder_ = true;
}

bool COptionByte::Init(const std::string& areaSection, const std::string& name, COptionContext* owner, uint32_t address,
                       uint8_t blank) {
    owner_ = owner;
    address_ = address;
    fields_.clear();
    fields_.resize(kBits);
    bitNames_.assign(kBits, {});

    const std::string section = areaSection + "." + name;
    const auto entries = config::List(config::kDeviceFile, section, kLongestList);
    if (!entries) {
        if (!entries.tooLong) ReportWarning("%s", config::LastError().c_str());
        return false;
    }
    int highest = -1;
    for (const std::string& entry : *entries) {
        if (entry.empty()) break;
        auto field = std::make_unique<CBitField>();
        if (!field->Init(section, entry)) return false;
        const std::string display = DisplayName(entry);
        const int first = field->GetFirstBit();
        const int width = field->GetLastBit() - first + 1;
        if (first == highest) {
            ReportError("Bad configuration file format, bitfield description are overlapping.");
        }
        for (int k = 0; k + 1 < width; ++k) {
            auto placeholder = std::make_unique<CBitField>();
            placeholder->InitSingleBit(first, k);
            fields_[first + k] = std::move(placeholder);
            bitNames_[first + k] = Format("%s(%d)", display.c_str(), width - k);
        }
        fields_[first + width - 1] = std::move(field);
        bitNames_[first + width - 1] = display;
        highest = std::max(highest, first + width - 1);
    }

    defaultValue_ = blank;
    if (const auto value = config::Value(config::kDeviceFile, section, "BlankValue", kLongestValue)) {
        const uint32_t number = ParseNumber(*value).value_or(0);
        if (number > 0xFF) {
            ReportError("An option byte blank value cannot be greater than 0xFF !");
        } else {
            defaultValue_ = static_cast<uint8_t>(number);
            owner_->SetByte(address_, defaultValue_);
        }
    }

    andMask_ = 0xFF;
    orMask_ = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        if (fields_[bit]) continue;
        const int value = (defaultValue_ >> bit) & 1;
        auto reserved = std::make_unique<CBitField>();
        reserved->InitReserved(bit, value);
        fields_[bit] = std::move(reserved);
        bitNames_[bit] = Format("Bit %d", bit);
        if (value)
            orMask_ = static_cast<uint8_t>(orMask_ | (1u << bit));
        else
            andMask_ = static_cast<uint8_t>(andMask_ & ~(1u << bit));
    }
    return true;
}

const CBitField* COptionByte::FieldAt(int bit) const {
    return bit >= 0 && bit < static_cast<int>(fields_.size()) ? fields_[bit].get() : nullptr;
}

const CBitField* COptionByte::FindField(const std::string& bitName) const {
    const auto found = std::ranges::find(bitNames_, bitName);
    return found == bitNames_.end() ? nullptr : FieldAt(static_cast<int>(found - bitNames_.begin()));
}

std::string COptionByte::GetFieldValueName(const std::string& bitName) const {
    const CBitField* field = FindField(bitName);
    return field ? field->ValueToName(field->Extract(GetCurrentValue())) : std::string();
}

std::vector<std::string> COptionByte::GetFieldValueNames(const std::string& bitName) const {
    const CBitField* field = FindField(bitName);
    return field ? field->GetValueNames() : std::vector<std::string>{};
}

uint8_t COptionByte::GetCurrentValue() const {
    return owner_ ? owner_->GetByte(address_) : defaultValue_;
}

bool COptionByte::SetFieldValue(const std::string& bitName, const std::string& valueName) {
    const auto found = std::ranges::find(bitNames_, bitName);
    return found != bitNames_.end() && SetFieldValueAt(static_cast<int>(found - bitNames_.begin()), valueName);
}

bool COptionByte::SetFieldValueAt(int bit, const std::string& valueName) {
    const CBitField* field = FieldAt(bit);
    if (!field) return false;
    const auto value = field->NameToValue(valueName);
    if (!value) return false;
    return Write(field->Insert(GetCurrentValue(), *value));
}

bool COptionByte::Write(uint8_t value) {
    return owner_ && owner_->SetByte(address_, static_cast<uint8_t>((value | orMask_) & andMask_));
}

bool COptionContext::Init(const std::string& tabSection, const std::string& areaName) {
    if (!CAreaContext::Init(tabSection, areaName) || !GetImage()) return false;
    nameBytes_.clear();
    for (const CSingleMap& line : GetMap()) {
        auto byte = std::make_unique<COptionByte>();
        if (!byte->Init(section_, line.name, this, line.start, GetBlankValue())) {
            nameBytes_.clear();
            return false;
        }
        nameBytes_.push_back({line.name, std::move(byte)});
    }
    // The bytes' own defaults are the image's starting point, not an edit.
    SetState(false, false, false);
    return true;
}

void COptionContext::FillBlank() {
    for (const CNameByte& entry : nameBytes_) entry.byte->Write(entry.byte->GetDefaultValue());
    SetState(false, false, false);
}

std::unique_ptr<CAreaContext> CreateAreaContext(const std::string& classType, AreaHost* host) {
    if (classType == "CDumpView") return std::make_unique<CAreaContext>(host);
    if (classType == "CEpromVw") return std::make_unique<CEpromContext>(host);
    if (classType == "CFlashVw" || classType == "CSectorFlashVw") return std::make_unique<CFlashContext>(host);
    if (classType == "COptionView") return std::make_unique<COptionContext>(host);
    return nullptr;
}

}  // namespace kelmora::gui
