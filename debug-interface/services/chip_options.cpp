#include "debug-interface/services/chip_options.h"

#include <algorithm>

#include "debug-interface/target/link_access.h"
#include "debug-interface/target/wire_mode.h"

namespace kelmora::mendo {

ChipOptions::ChipOptions(Debuggee& debuggee, MappedMemory& memory, cDebugVectors& vectors, cTmu& tmu, RunControl& run)
    : debuggee_(debuggee),
      vectors_(vectors),
      run_(run),
      optionBytes_(OptionType::OptionByte, debuggee, memory, tmu),
      engiBytes_(OptionType::EngiByte, debuggee, memory, tmu) {}

void ChipOptions::Forget() {
    debuggee_.options.clear();
    for (const OptionDescription& description : debuggee_.Mcu().options) debuggee_.options.emplace_back(description);
    optionBytes_.Forget();
    engiBytes_.Forget();
    mark_ = Compatibility::Compatible;
    outOfReach_ = false;
}

bool ChipOptions::RefuseProtectedChip() {
    mark_ = Compatibility::Incompatible;
    return Fail(Error::ReadOutProtected);
}

void ChipOptions::RefuseBrokenOptions() {
    mark_ = Compatibility::Incompatible;
    Fail(Error::OptionsNotComplemented);
}

bool ChipOptions::WarnOfProtection() const {
    return Fail(HasActiveProtection() ? Error::ProprietaryCodeAtRisk : Error::ProtectionSet);
}

bool ChipOptions::CheckOptionCompatibility(Compatibility& result, bool tmuUsed) {
    vectors_.SetDebugMode(cDebugVectors::Table::InFlash);
    result = Compatibility::Compatible;
    bool allowed = true;
    const auto refuse = [&](Error error) {
        result = Compatibility::Incompatible;
        allowed = Fail(error);
    };

    // The last error is the one reported, so a lesser obstacle is passed over once a graver one is found.
    bool bootCodeSeen = false;
    bool protectionSeen = false;
    for (const cMCUOptionT& option : debuggee_.options) {
        const uint32_t flags = option.Current().dbgCompat;
        if (flags & compat::kLargeBootCode) {
            bootCodeSeen = true;
            refuse(Error::BootCodeTooLarge);
        } else if (bootCodeSeen) {
            continue;
        } else if ((flags & compat::kProtection) && !tmuUsed) {
            protectionSeen = true;
            result = Compatibility::Protected;
            if (flags & compat::kBlocksDebugging) refuse(Error::ReadOutProtected);
        } else if ((flags & compat::kHardwareWatchdog) && !protectionSeen) {
            refuse(Error::HardwareWatchdog);
        }
    }
    return allowed;
}

bool ChipOptions::ReadOptionsFromChip(bool tmuUsed) {
    bool isProtected = false;
    if (!optionBytes_.IsReadOutProtected(isProtected)) return false;
    if (isProtected) {
        RefuseProtectedChip();
        return true;
    }
    bool broken = false;
    if (!optionBytes_.ReadAndParse(&broken)) return false;
    if (broken) {
        RefuseBrokenOptions();
        return true;
    }
    CheckOptionCompatibility(mark_, tmuUsed);
    if (mark_ == Compatibility::Protected) WarnOfProtection();
    if (mark_ != Compatibility::Compatible || engiBytes_.IsEmpty()) return true;
    if (!engiBytes_.ReadAndParse(&broken)) return false;
    if (broken) RefuseBrokenOptions();
    return true;
}

bool ChipOptions::AdoptUnreadOptions(bool& unread, bool keepChosen) {
    return optionBytes_.AdoptUnread(unread, keepChosen) && (unread || engiBytes_.AdoptUnread(unread, keepChosen));
}

bool ChipOptions::WouldLiftProtection(bool& lifting) {
    lifting = false;
    const bool keeps = std::ranges::any_of(debuggee_.options, [](const cMCUOptionT& option) {
        return (option.Current().dbgCompat & compat::kProtection) != 0;
    });
    return keeps || optionBytes_.ChipIsProtected(lifting);
}

bool ChipOptions::IsInReach(bool& inReach) {
    inReach = !outOfReach_;
    if (inReach) return true;
    uint8_t status = 0;
    if (!ReadByte(debuggee_.target->Link(), debuggee_.Mcu().bivoRegAddr, status)) {
        return Traced("Failed reading BIVO_CSR");
    }
    inReach = (status & bivo_csr::kDebugModuleAccess) != 0;
    outOfReach_ = !inReach;
    return true;
}

bool ChipOptions::ProgramOptionBytes(bool& programmed) {
    programmed = false;
    if (optionBytes_.IsEmpty()) return true;
    bool same = false;
    if (!optionBytes_.BuildOptionBytes() || !optionBytes_.VerifyOptionBytes(same)) return false;
    if (same) return true;

    // Twice: lifting the protection erases the other bytes of the first pass.
    programmed = true;
    for (int pass = 0; pass < 2; ++pass) {
        if (!optionBytes_.Write()) return false;
    }
    if (!run_.SendChipReset(ResetMode::Srst) || !optionBytes_.VerifyOptionBytes(same)) return false;
    if (!same) return Fail(Error::OptionsBadlyProgrammed);
    mark_ = Compatibility::Compatible;
    return true;
}

bool ChipOptions::CheckEngiBytes(bool& programmed) {
    programmed = false;
    if (engiBytes_.IsEmpty()) return true;
    // A chip whose options forbade debugging has not had these read, and must not get defaults in their place.
    bool unread = false;
    if (!engiBytes_.AdoptUnread(unread) || !engiBytes_.BuildOptionBytes()) return Traced("Failed parsing ENGI bytes");
    bool same = false;
    const auto verify = [&] { return engiBytes_.VerifyOptionBytes(same) || Traced("Failed verifying ENGI bytes"); };
    if (!verify()) return false;
    if (same) return true;

    programmed = true;
    // An entry that fails may have restarted the chip's single wire without its debug module, which then answers
    // every read with zeros.
    outOfReach_ = !run_.SendChipReset(ResetMode::EntryTestMode);
    if (outOfReach_) return Traced("Failed enterring test mode on Zv79_EMULATOR");
    const bool written = (engiBytes_.Write() || Traced("Failed programming ENGI bytes")) && verify();
    const bool left = run_.SendChipReset(ResetMode::LeaveTestMode) || Traced("Failed leaving test mode");
    return written && (same || Fail(Error::OptionsBadlyProgrammed, "ENGI bytes badly programmed")) && left;
}

}  // namespace kelmora::mendo
