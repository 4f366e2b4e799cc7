#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelmora::gui {

class CStrategyBase;

/// A small named table of settings: on/off flags, numbers and texts. Each value is stored under its name, and a
/// flag's name is also its label.
class CSettings {
public:
    virtual ~CSettings() = default;

    [[nodiscard]] bool GetFlag(int index) const { return flags_.at(index) != 0; }
    [[nodiscard]] uint32_t GetInt(int index) const { return integers_.at(index); }
    [[nodiscard]] std::string GetString(int index) const { return strings_.at(index); }

    /// The table becomes dirty only when the value differs from the stored one.
    void SetFlag(int index, bool on);
    void SetInt(int index, uint32_t value);
    void SetString(int index, const std::string& text);

    [[nodiscard]] int GetFlagCount() const { return static_cast<int>(flags_.size()); }
    [[nodiscard]] int GetIntCount() const { return static_cast<int>(integers_.size()); }
    [[nodiscard]] int GetStringCount() const { return static_cast<int>(strings_.size()); }
    [[nodiscard]] const std::string& GetFlagName(int index) const { return flagNames_.at(index); }
    [[nodiscard]] const std::string& GetIntName(int index) const { return intNames_.at(index); }
    [[nodiscard]] const std::string& GetStringName(int index) const { return stringNames_.at(index); }

    [[nodiscard]] bool IsDirty() const { return dirty_; }

    /// Writes every value; single failures are ignored. False without a strategy.
    bool SaveTo(CStrategyBase* strategy);
    /// Reads every value; one that the store lacks keeps its current value. False without a strategy.
    bool LoadFrom(CStrategyBase* strategy);

protected:
    struct FlagDefault {
        const char* name;
        bool value;
    };
    struct IntegerDefault {
        const char* name;
        uint32_t value;
    };
    struct TextDefault {
        const char* name;
        const char* value;
    };

    CSettings(std::span<const FlagDefault> flags, std::span<const IntegerDefault> integers,
              std::span<const TextDefault> strings);
    /// For tables whose names are known only at run time.
    CSettings(std::vector<std::string> flagNames, std::vector<int> flags);

    /// Sets a flag without making the table dirty.
    void ResetFlag(int index, bool on) { flags_.at(index) = on ? 1 : 0; }

private:
    bool dirty_ = false;
    std::vector<int> flags_;
    std::vector<uint32_t> integers_;
    std::vector<std::string> strings_;
    std::vector<std::string> flagNames_;
    std::vector<std::string> intNames_;
    std::vector<std::string> stringNames_;
};

/// The general preferences, kept with and without a project.
class CDefaultSettings : public CSettings {
public:
    enum Flag {
        kBlankCheckBeforeProgramming,
        kVerifyAfterProgramming,
        kClearMemoryBeforeLoading,
        kEraseBeforeProgramming,
        kPopupOnError,
        kLogActivity,
    };
    enum String { kLogFile };

    CDefaultSettings();
};

/// The settings that only a project has: production flags and serial numbering.
class CPrjSettings : public CSettings {
public:
    enum Flag { kUnlockBeforeCycle, kPromptForNewCycle, kSecureMode };
    enum Integer { kEnableSerial, kStartAddress, kLength, kHighBase, kLowBase, kStep, kLittleEndian };

    CPrjSettings();

    /// Sets the three flags to off, and leaves the table as dirty or clean as it was.
    void ClearFlags();
    /// Secure mode and serial numbering are both on.
    [[nodiscard]] bool IsSecureSerial() const;
};

/// One flag per flash sector of a sector tab, stored under the sector's name.
class CSectorSettings : public CSettings {
public:
    CSectorSettings(std::vector<std::string> sectorNames, std::vector<int> active)
        : CSettings(std::move(sectorNames), std::move(active)) {}
};

}  // namespace kelmora::gui
