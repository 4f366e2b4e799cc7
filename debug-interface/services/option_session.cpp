#include "debug-interface/services/option_session.h"

#include <algorithm>

namespace kelmora::mendo {
namespace {

constexpr size_t kAnswerSize = 1500;

template <typename Describe>
bool DescribeOptions(const McuOptions& options, const char* operation, std::string& text, Describe describe) {
    text.clear();
    for (const cMCUOptionT& option : options) {
        if (!option.IsHidden()) text += (text.empty() ? "" : "\n") + option.Name() + ':' + describe(option);
    }
    return text.size() < kAnswerSize || Fail(Error::DatabaseRead, "cMcuT::%s -> Buffer too small", operation);
}

}  // namespace

bool OptionSession::List(std::string& text) const {
    mendoTrace("mendoMcuOptionList");
    return debuggee_.RequireMcu("GetMCUOptionsValuesList")
        && DescribeOptions(debuggee_.options, "GetMCUOptionsValuesList", text, [&](const cMCUOptionT& option) {
               return option.OfferedValues(option.Type() == OptionType::Protection && chip_.HasActiveProtection());
           });
}

bool OptionSession::Show(std::string& text) {
    mendoTrace("mendoMcuOptionShow");
    if (!debuggee_.configured || debuggee_.hotPlugInit) {
        mendoTrace("mendoMcuOptionShow: config not set");
        text = "Options not retrieved";
        return true;
    }
    bool inReach = false;
    if (!chip_.IsInReach(inReach)) return false;
    if (!inReach) {
        mendoTrace("mendoMcuOptionShow: the chip has not been entered since test mode failed");
        text = "Options not retrieved";
        return true;
    }
    // After a session end that failed, the chip holds what it held or only part of the values: they are read again,
    // and what the user chose gives way to what the chip holds.
    const bool reread = !valuesAreChips_;
    if (reread && !chip_.ReadOptionsFromChip(false)) return false;
    bool unread = false;
    if (!chip_.AdoptUnreadOptions(unread, !reread)) return false;
    if (unread) {
        // Values that the chip has not shown are no answer.
        mendoTrace("mendoMcuOptionShow: options not read from the chip");
        text = "Options not retrieved";
        return true;
    }
    const auto current = [](const cMCUOptionT& option) { return option.Current().name; };
    if (!DescribeOptions(debuggee_.options, "GetCurrentOptionValues", text, current)) return false;
    mendoTrace("outputBufferSize: %zu outputBuffer: <%s>", text.size() + 1, text.c_str());
    return true;
}

bool OptionSession::Set(const std::string& name, const std::string& value) {
    mendoTrace("mendoMcuOptionSet option <%s> value <%s>", name.c_str(), value.c_str());
    mendoTrace("chip_config_t::SetCurrentMcuOptionValue(%s, %s)", name.c_str(), value.c_str());
    if (!debuggee_.RequireMcu("SetCurrentMcuOptionValue")) return false;
    const auto option = std::ranges::find(debuggee_.options, name, &cMCUOptionT::Name);
    if (option == debuggee_.options.end()) {
        return Fail(Error::UnknownOption, "SetCurrentMcuOptionValue: option %s not found in %s MCU", name.c_str(),
                    debuggee_.chip.Name().c_str());
    }
    return option->SelectByName(value) && (!applyAtOnce_ || Apply(false));
}

bool OptionSession::SetApplyAtOnce(bool atOnce) {
    mendoTrace("mendoMcuOptionSetSession");
    if (!debuggee_.RequireMcu("mendoMcuOptionSetSession")) return false;
    applyAtOnce_ = atOnce;
    return true;
}

bool OptionSession::Apply(bool acknowledged) {
    if (!debuggee_.RequireTarget("mendoMcuOptionManageSessionEnd")) return false;
    if (debuggee_.hotPlugInit) {
        mendoTrace("Hot plug start: ignore option byte write");
        return true;
    }
    // The values count as the chip's only once it holds them all.
    valuesAreChips_ = false;

    // A hot plug, or a chip that hid its options or held a broken pair, has not had them read: the bytes written must
    // keep the values that the user has not chosen.
    bool unread = false;
    if (!chip_.AdoptUnreadOptions(unread)) return false;

    Compatibility wanted{};
    if (!chip_.CheckOptionCompatibility(wanted, tmu_.HasRemovedProtection())) {
        return Traced("Uncompatible option value detected in mendoMcuOptionManageSessionEnd :%d",
                      static_cast<int>(wanted));
    }
    const bool protecting = wanted == Compatibility::Protected;
    // Asked of the chip itself, whatever the configuration made of it: it may have hidden its options, or had its
    // protection lifted for now by the TMU.
    bool lifting = false;
    if (!protecting && !chip_.WouldLiftProtection(lifting)) return false;
    bool programmed = false;
    if (!ConfirmProtectionChange(protecting, lifting, acknowledged) || !chip_.ProgramOptionBytes(programmed)) {
        return false;
    }

    bool engiProgrammed = false;
    valuesAreChips_ = chip_.CheckEngiBytes(engiProgrammed)  //
        && (!(programmed || protecting) || ReadBack(programmed))
        && (!engiProgrammed || run_.SendChipReset(ResetMode::Srst))  //
        && dmOptions_.BuildDebugModuleOptions() && dmOptions_.Apply();
    return valuesAreChips_;
}

bool OptionSession::ConfirmProtectionChange(bool protecting, bool lifting, bool acknowledged) {
    if (!protecting && !lifting) return true;
    const char* change = protecting ? "set" : "remove";
    if (!acknowledged) {
        mendoTrace("First attempt to %s ROP => error message sent", change);
        if (protecting) return chip_.WarnOfProtection();
        return Fail(chip_.HasActiveProtection() ? Error::ProprietaryCodeWillBeErased : Error::FlashWillBeErased);
    }

    mendoTrace("Confirmed attempt to %s ROP => let's do", change);
    if (!protecting && chip_.HasActiveProtection()) {
        for (cMCUOptionT& option : debuggee_.options) {
            if (option.Type() == OptionType::Protection) option.SelectFirst();
        }
    }
    return true;
}

bool OptionSession::ReadBack(bool programmed) {
    if (!chip_.ReadOptionsFromChip(tmu_.HasRemovedProtection())) return false;
    return !programmed || chip_.Mark() == Compatibility::Compatible
        || Fail(Error::ProtectionMustBeRemoved, "Options still incompatible with debug after programming");
}

}  // namespace kelmora::mendo
