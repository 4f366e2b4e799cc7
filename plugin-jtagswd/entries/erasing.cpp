#include "plugin-jtagswd/entries/operations.h"
#include "plugin-jtagswd/flash/erase.h"

namespace kelmora::jtagswd {
namespace {

/// The chip checks a whole range in one run; the walk is then led up to the first byte that is not blank.
class BlankChecking : public Walk {
public:
    BlankChecking(Target& target, const char* activity, const char* advice)
        : target_(target), activity_(activity), advice_(advice) {}

protected:
    bool Visit(uint32_t address, uint32_t last, uint8_t& /*byte*/) override {
        // A finding in a gap of the map is not the walk's, and has kept the chip from looking further.
        if (!checked_ || HasPassedFinding(address)) status_ = target_.BlankCheckRange(address, last, firstNonBlank_);
        checked_ = true;

        if (!PumpMessages(activity_)) return false;
        if (status_ == BlankStatus::Error || HasPassedFinding(address))
            return ReportError("Error while blank checking");
        return status_ == BlankStatus::Blank || address != firstNonBlank_
            || ReportError("Blank checking failed at address 0x%X%s", address, advice_);
    }

    [[nodiscard]] bool HasBegun() const { return checked_; }

    Target& target_;

private:
    [[nodiscard]] bool HasPassedFinding(uint32_t address) const {
        return status_ == BlankStatus::NotBlank && address > firstNonBlank_;
    }

    const char* activity_;
    const char* advice_;
    bool checked_ = false;
    BlankStatus status_ = BlankStatus::Error;
    uint32_t firstNonBlank_ = 0;
};

/// Erases the whole request at its first address, and is a blank check from then on.
class Erasing final : public BlankChecking {
public:
    explicit Erasing(Session& session)
        : BlankChecking(session.target, "Erasing and blank checking", ""), session_(session) {}

private:
    bool Visit(uint32_t address, uint32_t last, uint8_t& byte) override {
        return (HasBegun() || Erase(address, last)) && BlankChecking::Visit(address, last, byte);
    }

    bool Erase(uint32_t first, uint32_t last) {
        session_.WarnOfUnknownVoltage("Erasing (with Psize=32 bits)");
        const uint32_t flashKb = target_.device.flashSizeKb;
        if (flashKb == 0 || (last - first + 1) / 1_KiB != flashKb) return EraseSectors(first, last);

        ReportWarning("  Mass Erasing device...");
        if (!MassErase(target_)) return Fail();
        ReportWarning("  Blank Checking device...");
        return true;
    }

    bool EraseSectors(uint32_t first, uint32_t last) {
        const BankLayout& banks = target_.protection.banks;
        std::optional<uint32_t> firstIndex;
        uint32_t lastIndex = 0;
        // Each sector that holds a byte of the range; the last address may well start one.
        for (uint64_t address = first; address <= last;) {
            const auto sector = SectorAt(target_.device.chip, banks, static_cast<uint32_t>(address));
            if (!sector) return RefuseStart(static_cast<uint32_t>(address), first);
            ReportWarning("  Sector %u Erasing...%s", sector->index, BankNote(banks, sector->index));
            if (!EraseSector(target_, sector->index)) return Fail();

            if (!firstIndex) firstIndex = sector->index;
            lastIndex = sector->index;
            address += sector->size;
        }

        if (banks.Any() || !firstIndex) {
            ReportWarning("  Blank Checking Address 0x%X to Address 0x%X...", first, last);
        } else if (*firstIndex == lastIndex) {
            ReportWarning("  Blank Checking Sector %u...", lastIndex);
        } else {
            ReportWarning("  Blank Checking Sector %u to Sector %u...", *firstIndex, lastIndex);
        }
        return true;
    }

    /// No sector starts at `address`: the range starts inside one, or runs on beyond the device's flash.
    static bool RefuseStart(uint32_t address, uint32_t first) {
        if (address != first)
            return ReportError("Erasing failed at address 0x%X: the device has no flash there", address);
        return ReportError("Erasing not allowed from address 0x%X: an erase must start at the start of a sector !",
                           first);
    }

    /// Why an index is not the one that the address would suggest.
    static const char* BankNote(const BankLayout& banks, uint32_t index) {
        if (banks.dualBankMode || ((banks.dualBank512K || banks.dualBank256K) && index >= kSecondBankPage)) {
            return "(DUAL BANK option bit enabled)";
        }
        return banks.dualBank1M && index >= kSecondBankSector ? "(DB1M option bit enabled)" : "";
    }

    [[nodiscard]] bool Fail() const {
        const ProtectionState& state = target_.protection;
        return ReportError("Erasing failed%s",
                           state.writeProtected    ? ". Device is Write Protected. Check Option bytes values"
                               : state.pcropActive ? ". Device has the PcRop option enabled. Check Option bytes values"
                                                   : "");
    }

    Session& session_;
};

bool MayErase(Session& session, uint8_t memType) {
    if (memType != MEM_TYPE_FLASH) return ReportError("Erasing not allowed on this memory, only FLASH can be erased !");
    if (session.romDeviceMode) return ReportError("ROM device mode selected: Erasing not allowed !");
    return session.InitForReading();
}

}  // namespace

std::unique_ptr<Walk> BeginBlankCheck(Session& session, uint8_t memType) {
    session.target.requests = {};
    if (memType != MEM_TYPE_FLASH && memType != MEM_TYPE_EPROM) {
        ReportError("Blank checking not allowed on this memory type, only FLASH or EPROM can be Blank checked !");
        return nullptr;
    }
    if (!session.InitForReading()) return nullptr;

    const bool pcrop = session.target.protection.pcropActive;
    return std::make_unique<BlankChecking>(
        session.target, "Blank checking",
        pcrop ? ". Device has the PcRop option enabled. Check Option bytes values" : "");
}

std::unique_ptr<Walk> BeginErasing(Session& session, uint8_t memType) {
    session.target.requests = {};
    if (!MayErase(session, memType)) return nullptr;
    return std::make_unique<Erasing>(session);
}

}  // namespace kelmora::jtagswd
