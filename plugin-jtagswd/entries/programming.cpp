#include <algorithm>
#include <vector>

#include "plugin-jtagswd/entries/operations.h"
#include "plugin-jtagswd/entries/option_rules.h"
#include "plugin-jtagswd/flash/program_data.h"

namespace kelmora::jtagswd {
namespace {

constexpr char kActivity[] = "Programming";
constexpr uint8_t kErased = 0xFF;

bool IsEeprom(uint8_t memType) {
    return memType == MEM_TYPE_EEPROM || memType == MEM_TYPE_EEP_PROG_MEM;
}

/// Larger chunks save downloading the loader, smaller ones keep the progress bar moving.
uint32_t ChunkSize(uint32_t flashKb, uint64_t rest) {
    constexpr struct {
        uint32_t fromFlashKb;
        uint32_t size;
    } kSizes[] = {{768, 128_KiB}, {256, 64_KiB}, {128, 32_KiB}, {32, 16_KiB}, {0, 2048_KiB}};

    for (const auto& row : kSizes) {
        if (flashKb >= row.fromFlashKb && rest >= row.size) return row.size;
    }
    return static_cast<uint32_t>(rest);
}

struct Alignment {
    uint32_t unit;
    const char* text;
};

constexpr Alignment kAlignments[] = {
    {4, "Programming by word (4 bytes) and Start address must be aligned with word too."},
    {8, "Programming by double word (8 bytes) and Start address must be aligned with double word too."},
    {32, "Programming by 32 bytes and Start address must be aligned with 32 bytes too."},
    {128,
     "Programming by 128 bytes (2 x Half Page) and Start address must be aligned with 128 bytes (Page Erase "
     "size)."},
    {256,
     "Programming by 256 bytes (2 x Half Page) and Start address must be aligned with 256 bytes (Page Erase "
     "size)."},
};

Alignment AlignmentOf(const Chip& chip, uint8_t memType) {
    const Alignments& units = FamilyOf(chip).alignment;
    const uint32_t unit = memType == MEM_TYPE_EEP_PROG_MEM ? units.eepromProgram
        : memType == MEM_TYPE_EEPROM                       ? units.eeprom
                                                           : units.flash;
    return *std::ranges::find(kAlignments, unit, &Alignment::unit);
}

/// Collects bytes that follow each other into chunks for the loader.
class MemoryProgramming final : public Walk {
public:
    MemoryProgramming(Session& session, uint8_t memType)
        : session_(session), memType_(memType), alignment_(AlignmentOf(session.target.device.chip, memType)) {}

private:
    bool Visit(uint32_t address, uint32_t last, uint8_t& byte) override {
        if (!begun_ && memType_ != MEM_TYPE_OSD) session_.WarnOfUnknownVoltage("Programming (by 32 bits)");
        begun_ = true;

        if (address != start_ + chunk_.size() && !Finish()) return false;
        if (chunk_.empty()) {
            start_ = address;
            size_ = ChunkSize(session_.target.device.flashSizeKb, uint64_t{last} - address + 1);
            if (!RequireAligned(size_, byte)) return false;
        }
        chunk_.push_back(byte);
        return (chunk_.size() < size_ || Flush()) && PumpMessages(kActivity);
    }

    /// Programs a chunk that a gap in the map has cut short.
    bool Finish() override { return chunk_.empty() || (RequireAligned(chunk_.size(), chunk_.front()) && Flush()); }

    [[nodiscard]] bool RequireAligned(size_t size, uint8_t firstByte) const {
        const bool nothingToWrite = size == 1 && !NeedsWriting(firstByte);
        if (nothingToWrite || (start_ % alignment_.unit == 0 && size % alignment_.unit == 0)) return true;
        ReportError("%s", alignment_.text);
        return Abort(kActivity);
    }

    bool Flush() {
        if (std::ranges::none_of(chunk_, [this](uint8_t byte) { return NeedsWriting(byte); })) {
            ReportWarning("Programming skipped from address 0x%X to 0x%X because trying to program erased value",
                          start_, start_ + static_cast<uint32_t>(chunk_.size() - 1));
        } else if (!ProgramData(session_.target, start_, chunk_)) {
            return PumpMessages(kActivity) && ReportError("Programming failed%s", LikelyReason());
        }
        chunk_.clear();
        return true;
    }

    [[nodiscard]] bool NeedsWriting(uint8_t byte) const { return byte != kErased || IsEeprom(memType_); }

    [[nodiscard]] const char* LikelyReason() const {
        const ProtectionState& state = session_.target.protection;
        if (state.pcropActive) return ". Device has PcRop option enabled. Check Option bytes values";
        if (state.secureAreaActive) return ". Device has Secure area option enabled. Check Option bytes values";
        if (state.writeProtected) return ". Device is Write Protected. Check Option bytes values";
        return memType_ == MEM_TYPE_FLASH ? ". Check that the device is erased before programming" : "";
    }

    Session& session_;
    uint8_t memType_;
    Alignment alignment_;
    bool begun_ = false;

    std::vector<uint8_t> chunk_;
    uint32_t start_ = 0;
    uint32_t size_ = 0;  ///< What the chunk will hold if no gap comes first.
};

/// Collects option bytes, across the gaps between them, into the groups that the chip takes at once.
class OptionProgramming final : public Walk {
public:
    explicit OptionProgramming(Session& session) : session_(session), target_(session.target) {}

private:
    bool Visit(uint32_t address, uint32_t last, uint8_t& byte) override {
        if (address == target_.device.lockAddress && !ConfirmProtection(byte)) return false;
        if (chunk_.empty()) size_ = GroupSize(address);
        chunk_.push_back(byte);
        return (chunk_.size() != size_ || Flush(address, last)) && PumpMessages(kActivity);
    }

    /// Part of a group cannot be programmed.
    bool Finish() override { return chunk_.empty() || Fail(); }

    bool ConfirmProtection(uint8_t value) {
        if (!session_.dialog.ConfirmProtection(target_, value)) return false;
        removesProtection_ = target_.protection.readProtected && value == target_.device.unprotectedValue;
        if (removesProtection_) {
            ReportWarning("\nRemoving *READ PROTECTION* option, this will ERASE all the device flash memory!\n");
        }
        return true;
    }

    [[nodiscard]] size_t GroupSize(uint32_t address) const {
        const DeviceSettings& device = target_.device;
        switch (FamilyOf(device.chip).grouping) {
            case OptionGrouping::Whole: return device.optionByteCount;
            case OptionGrouping::PairAtLock: return address == device.lockAddress ? 2 : 1;
            default: return 1;
        }
    }

    bool Flush(uint32_t lastAddress, uint32_t lastRequested) {
        // Naming the protection byte has the options reloaded afterwards.
        const bool reload = FamilyOf(target_.device.chip).reloadAfterUnprotecting && removesProtection_;
        const OptionChunk chunk{reload ? target_.device.lockAddress : lastAddress, chunk_, removesProtection_};

        const Verdict verdict = JudgeOptions(target_, chunk);
        if (verdict == Verdict::Refuse) return Abort(kActivity);
        const OptionRequest request{.last = lastRequested, .removesProtection = removesProtection_};
        if (verdict == Verdict::Program && !ProgramData(target_, chunk.address, chunk.bytes, request)) {
            return PumpMessages(kActivity) && Fail();
        }
        chunk_.clear();
        return true;
    }

    static bool Fail() { return ReportError("Programming failed on Option Byte"); }

    Session& session_;
    Target& target_;
    std::vector<uint8_t> chunk_;
    size_t size_ = 0;
    bool removesProtection_ = false;
};

bool IsRefusedWhenProtected(ProtectedDeviceRule rule, uint8_t memType) {
    switch (rule) {
        case ProtectedDeviceRule::All: return true;
        case ProtectedDeviceRule::Eeproms: return IsEeprom(memType);
        case ProtectedDeviceRule::AllButOptions: return memType != MEM_TYPE_OPB;
        default: return false;
    }
}

bool MayProgram(Session& session, uint8_t memType) {
    if (session.romDeviceMode) {
        return (memType == MEM_TYPE_EEPROM
                || ReportError("ROM device mode selected: Programming not allowed except on DATA Memory !"))
            && session.InitDevice();
    }
    const Target& target = session.target;
    return session.InitDevice()
        && (!target.protection.readProtected || !IsRefusedWhenProtected(target.device.protectedDeviceRule, memType)
            || RefuseProtectedDevice());
}

}  // namespace

std::unique_ptr<Walk> BeginProgramming(Session& session, uint8_t memType) {
    session.target.requests = {};
    if (!MayProgram(session, memType)) return nullptr;
    if (memType == MEM_TYPE_OPB) return std::make_unique<OptionProgramming>(session);
    return std::make_unique<MemoryProgramming>(session, memType);
}

}  // namespace kelmora::jtagswd
