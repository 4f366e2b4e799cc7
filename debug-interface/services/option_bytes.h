#pragma once

#include <vector>

#include "debug-interface/services/mapped_memory.h"
#include "debug-interface/services/tmu.h"

namespace kelmora::mendo {

/// The image of the option bytes or of the ENGI bytes, between the options' values and the chip. Norv flash holds the
/// bytes plainly; Plenk flash follows each with its complement, except for the first option byte.
class cOptionByteSet {
public:
    /// `kind` is OptionByte or EngiByte.
    cOptionByteSet(OptionType kind, Debuggee& debuggee, MappedMemory& memory, cTmu& tmu)
        : kind_(kind), debuggee_(debuggee), memory_(memory), tmu_(tmu) {}

    /// Starts afresh, for the MCU that is selected now.
    void Forget();

    [[nodiscard]] bool IsEmpty() const { return image_.empty(); }

    /// Whether the last parse found a protection option away from its first value.
    [[nodiscard]] bool HasActiveProtection() const { return activeProtection_; }

    bool BuildOptionBytes();

    /// `broken` tells of a pair that is not complemented, which leaves the values unparsed; null makes it a failure.
    bool ReadAndParse(bool* broken = nullptr);

    /// Reads the chip unless that has been done and, with `keepChosen`, keeps the values that the user has chosen
    /// meanwhile. `unread` when the chip hides them, or holds a broken pair, whose first byte the values then take.
    bool AdoptUnread(bool& unread, bool keepChosen = true);

    /// Whether the chip hides its bytes, or holds a read-out protection in them, as it stands now.
    bool ChipIsProtected(bool& isProtected);

    /// A protected chip cannot be read, and counts as different, as does a broken pair.
    bool VerifyOptionBytes(bool& same);
    bool Write();
    bool IsReadOutProtected(bool& isProtected);

private:
    [[nodiscard]] bool IsEngi() const { return kind_ == OptionType::EngiByte; }
    [[nodiscard]] bool Holds(const cMCUOptionT& option) const;
    [[nodiscard]] bool HasComplement(size_t index) const {
        return !debuggee_.chip.IsNorvFlash() && (IsEngi() || index > 0);
    }
    [[nodiscard]] uint32_t Address() const;
    [[nodiscard]] std::vector<uint8_t> ChipLayout() const;
    void TraceAccess(const char* verb) const;
    bool Read(std::vector<uint8_t>& image, bool* broken = nullptr);
    bool ReadUnprotected(std::vector<uint8_t>& image, bool* broken);
    bool ParseOptionBytes(bool keepChosen);
    bool ProgramByte(uint32_t address, uint8_t value);

    OptionType kind_;
    Debuggee& debuggee_;
    MappedMemory& memory_;
    cTmu& tmu_;
    std::vector<uint8_t> image_;
    bool parsed_ = false;
    bool activeProtection_ = false;
};

}  // namespace kelmora::mendo
