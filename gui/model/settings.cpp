#include "gui/model/settings.h"

#include <array>

#include "gui/model/strategy.h"

namespace kelmora::gui {

CSettings::CSettings(std::span<const FlagDefault> flags, std::span<const IntegerDefault> integers,
                     std::span<const TextDefault> strings) {
    for (const FlagDefault& flag : flags) {
        flagNames_.emplace_back(flag.name);
        flags_.push_back(flag.value ? 1 : 0);
    }
    for (const IntegerDefault& integer : integers) {
        intNames_.emplace_back(integer.name);
        integers_.push_back(integer.value);
    }
    for (const TextDefault& text : strings) {
        stringNames_.emplace_back(text.name);
        strings_.emplace_back(text.value);
    }
}

CSettings::CSettings(std::vector<std::string> flagNames, std::vector<int> flags)
    : flags_(std::move(flags)), flagNames_(std::move(flagNames)) {
    flags_.resize(flagNames_.size());
}

void CSettings::SetFlag(int index, bool on) {
    int& stored = flags_.at(index);
    if (stored != (on ? 1 : 0)) {
        stored = on ? 1 : 0;
        dirty_ = true;
    }
}

void CSettings::SetInt(int index, uint32_t value) {
    uint32_t& stored = integers_.at(index);
    if (stored != value) {
        stored = value;
        dirty_ = true;
    }
}

void CSettings::SetString(int index, const std::string& text) {
    std::string& stored = strings_.at(index);
    if (stored != text) {
        stored = text;
        dirty_ = true;
    }
}

bool CSettings::SaveTo(CStrategyBase* strategy) {
    if (!strategy) return false;
    for (size_t i = 0; i < flags_.size(); ++i) strategy->WriteInt(flagNames_[i], static_cast<uint32_t>(flags_[i]));
    for (size_t i = 0; i < integers_.size(); ++i) strategy->WriteInt(intNames_[i], integers_[i]);
    for (size_t i = 0; i < strings_.size(); ++i) strategy->WriteString(stringNames_[i], strings_[i]);
    dirty_ = false;
    return true;
}

bool CSettings::LoadFrom(CStrategyBase* strategy) {
    if (!strategy) return false;
    for (size_t i = 0; i < flags_.size(); ++i) {
        uint32_t value = 0;
        strategy->ReadInt(flagNames_[i], static_cast<uint32_t>(flags_[i]), value);
        // A flag is on or off, whatever number the file holds.
        flags_[i] = value != 0 ? 1 : 0;
    }
    for (size_t i = 0; i < integers_.size(); ++i) strategy->ReadInt(intNames_[i], integers_[i], integers_[i]);
    for (size_t i = 0; i < strings_.size(); ++i) {
        // A stored empty text empties the string; a missing key gives back the current text.
        std::string value;
        strategy->ReadString(stringNames_[i], strings_[i], value);
        strings_[i] = value;
    }
    dirty_ = false;
    return true;
}

CDefaultSettings::CDefaultSettings()
    : CSettings(
        std::array{
            FlagDefault{"Blank check before programming (when available)", false},
            FlagDefault{"Verify after programming", true},
            FlagDefault{"Clear memory before loading a file", true},
            FlagDefault{"Erase device memory before programming (when available)", false},
            FlagDefault{"Display a popup window when an error occurs", true},
            FlagDefault{"Log activity", false},
        },
        std::span<const IntegerDefault>{}, std::array{TextDefault{"Log file", ""}}) {}

CPrjSettings::CPrjSettings()
    : CSettings(
        std::array{
            FlagDefault{"Unlock protection before a programming cycle", false},
            FlagDefault{"Prompt for new programming cycle", false},
            FlagDefault{"Activate secure mode on next project loading", false},
        },
        std::array{
            IntegerDefault{"Enable Serial", 0},
            IntegerDefault{"Start addr", 0},
            IntegerDefault{"Length", 0},
            IntegerDefault{"High Base", 0},
            IntegerDefault{"Low Base", 0},
            IntegerDefault{"Step", 0},
            IntegerDefault{"Little Endian", 0},
        },
        std::span<const TextDefault>{}) {}

void CPrjSettings::ClearFlags() {
    for (int i = 0; i < GetFlagCount(); ++i) ResetFlag(i, false);
}

bool CPrjSettings::IsSecureSerial() const {
    return GetFlag(kSecureMode) && GetInt(kEnableSerial) != 0;
}

}  // namespace kelmora::gui
