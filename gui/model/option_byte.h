#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/model/area_context.h"

namespace kelmora::gui {

class COptionContext;

/// Bits first..last of an option byte, and the names of their values.
class CBitField {
public:
    [[nodiscard]] uint8_t Extract(uint8_t byte) const;
    /// Only the field's bits change; a value wider than the field loses its upper bits.
    [[nodiscard]] uint8_t Insert(uint8_t byte, uint32_t value) const;
    [[nodiscard]] std::string ValueToName(uint8_t value) const;
    /// Nothing for a name the field does not have.
    [[nodiscard]] std::optional<uint8_t> NameToValue(const std::string& name) const;
    [[nodiscard]] int GetFirstBit() const { return firstBit_; }
    [[nodiscard]] int GetLastBit() const { return lastBit_; }
    [[nodiscard]] const std::vector<std::string>& GetValueNames() const { return valueNames_; }
    /// A placeholder below the top bit of a wider field carries no values.
    [[nodiscard]] bool IsPlaceholder() const { return placeholder_; }

    /// Reads the field `entry`, such as "WDG[0:1]", of a byte section.
    bool Init(const std::string& byteSection, const std::string& entry);
    void InitReserved(int bit, int value);
    void InitSingleBit(int base, int offset);

private:
    std::vector<std::string> valueNames_;
    std::map<std::string, uint8_t> nameToValue_;
    std::map<uint8_t, std::string> valueToName_;
    int firstBit_ = 0;
    int lastBit_ = 0;
    bool placeholder_ = false;
};

/// One option byte: a field at each of its eight bit positions, and masks that keep reserved bits at their default.
class COptionByte {
public:
    bool Init(const std::string& areaSection, const std::string& name, COptionContext* owner, uint32_t address,
              uint8_t blank);

    /// The field at the position of a bit name; null for an unknown name.
    [[nodiscard]] const CBitField* FindField(const std::string& bitName) const;
    /// The field at a bit position; null when there is none.
    [[nodiscard]] const CBitField* FieldAt(int bit) const;
    [[nodiscard]] std::string GetFieldValueName(const std::string& bitName) const;
    [[nodiscard]] std::vector<std::string> GetFieldValueNames(const std::string& bitName) const;
    /// The eight bit names, by bit position.
    [[nodiscard]] const std::vector<std::string>& GetBitNames() const { return bitNames_; }
    [[nodiscard]] uint8_t GetCurrentValue() const;
    /// False for an unknown field or value name.
    bool SetFieldValue(const std::string& bitName, const std::string& valueName);
    /// The same, for the field at a bit position, so that a name two bytes or fields share cannot mislead.
    bool SetFieldValueAt(int bit, const std::string& valueName);
    bool Write(uint8_t value);
    [[nodiscard]] uint8_t GetDefaultValue() const { return defaultValue_; }
    [[nodiscard]] uint32_t GetAddress() const { return address_; }
    [[nodiscard]] uint8_t GetAndMask() const { return andMask_; }
    [[nodiscard]] uint8_t GetOrMask() const { return orMask_; }

private:
    uint8_t defaultValue_ = 0xFF;
    uint32_t address_ = 0;
    std::vector<std::unique_ptr<CBitField>> fields_;
    std::vector<std::string> bitNames_;
    uint8_t andMask_ = 0xFF;
    uint8_t orMask_ = 0;
    COptionContext* owner_ = nullptr;
};

struct CNameByte {
    std::string name;
    std::unique_ptr<COptionByte> byte;
};

/// An area of option bytes: one described byte for each line of its map.
class COptionContext : public CAreaContext {
public:
    using CAreaContext::CAreaContext;

    bool Init(const std::string& tabSection, const std::string& areaName) override;
    /// Every option byte at its default.
    void FillBlank() override;
    [[nodiscard]] const std::vector<CNameByte>& GetNameBytes() const { return nameBytes_; }

private:
    std::vector<CNameByte> nameBytes_;
};

}  // namespace kelmora::gui
