#include "debug-interface/api/session_setup.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "debug-interface/link/link_factory.h"
#include "debug-interface/services/library_version.h"
#include "debug-interface/target/link_access.h"

namespace kelmora::mendo {
namespace {

constexpr struct {
    std::string_view option;
    const char* layers;
} kSpyOptions[] = {{"-SPY1", "f"}, {"-SPY2", "hf"}, {"-SPY3", "ghf"}};

constexpr std::string_view kEmulatorOnlyMcus[] = {"Zv79_EMULATOR", "QOR8L-8K-BIVO_EMU", "QOR8S-8K-BIVO_EMU",
                                                  "QOR8L-32K-BIVO_EMU"};

bool SpansOurVersion(uint32_t upper, uint32_t lower) {
    constexpr uint32_t kOurs = DI_INTERFACE_VERSION;
    return upper >> 4 == kOurs >> 4 && lower >> 4 == kOurs >> 4 && lower <= kOurs && kOurs <= upper;
}

bool IsEmulatorOnly(std::string_view name) {
    return std::ranges::any_of(kEmulatorOnlyMcus, [&](std::string_view mcu) { return EqualsIgnoringCase(mcu, name); });
}

bool DieIdMatches(uint32_t detected, uint32_t expected) {
    if (expected != 0x55576588 && expected != 0x37394241) return ((detected ^ expected) & 0x0FFF0000) == 0;
    if (detected == expected) return true;
    if ((detected & 0xFFFFFF) == 0x555765) {
        mendoTrace("Temporary allow 32K salestype on 128K silicon");
        return true;
    }
    if (detected >> 8 == 0x394142) {
        mendoTrace("Temporary patch for 128K cut 2.0");
        return true;
    }
    return false;
}

bool FailWrongChip() {
    return Fail(Error::WrongMcu, "Wrong chip detected in DiMendoSetConfig");
}

void TraceLibraryVersion() {
    const std::string version = mendoGetDllVersion();
    char* rest = nullptr;
    const long first = std::strtol(version.c_str(), &rest, 10);
    mendoTrace("MENDO DLL version = %ld.%ld", first, *rest == '.' ? std::strtol(rest + 1, nullptr, 10) : 0);
}

}  // namespace

bool SessionSetup::Open(uint32_t upperVersion, uint32_t lowerVersion, int argc, const char* const* argv,
                        di_poll_callback_t poll) {
    if (!SpansOurVersion(upperVersion, lowerVersion)) return Fail(Error::IncompatibleVersion);
    services_.callbacks.SetPoll(poll);
    linkKind_ = LinkKind::Ombrel;
    keepBivo_ = false;
    debuggee_.chip.SetAllMcu(false);
    debuggee_.chip.SetExtraMcuName("");

    if (argc != 0 && !argv)
        return Fail(Error::BadParameters, "NULL pointer in MENDOOpen argument (while argc==%d)", argc);
    for (int i = 0; i < argc; ++i) {
        if (!argv[i]) return Fail(Error::BadParameters, "NULL pointer in MENDOOpen argument %d", i);
        mendoTrace("MENDOOpen argument %d = '%s'", i, argv[i]);
        if (!TakeOption(argv[i], i + 1 < argc ? argv[i + 1] : nullptr)) return false;
    }
    return true;
}

bool SessionSetup::InitIO() {
    debuggee_.configured = false;
    TraceLibraryVersion();
    if (debuggee_.target) {
        debuggee_.target->Close(keepBivo_);
        debuggee_.target.reset();
        mendoClearError();
    }

    const AbortPoll abortPoll = [this] { return services_.callbacks.AbortProcess(); };
    auto link = CreateLink(linkKind_, abortPoll);
    if (!link) return Traced("Error creating ICD target object");
    debuggee_.target = std::make_unique<cDbgTarget>(std::move(link), abortPoll, debuggee_.chip, debuggee_.cells,
                                                    services_.run, debuggee_.hotPlugInit);
    services_.spy.TargetCreated();
    return debuggee_.target->OpenLink("");
}

bool SessionSetup::SetConfig(const char* name) {
    if (!name) return Fail(Error::BadParameters);
    if (!debuggee_.configured) {
        services_.cellSettings.Forget();
        services_.directBreakpoints.ForgetSettings();
        services_.breakpoints.Forget();
    } else if (EqualsIgnoringCase(name, debuggee_.chip.Name())) {
        mendoTrace("Config already set");
        return true;
    }
    debuggee_.configured = dieIdCheckPending_ = false;
    if (std::string_view(name) == "No Mcu") return SelectMcu(nullptr);
    if (!SelectMcu(name) || !debuggee_.RequireTarget("DiMendoSetConfig")) return false;

    cDbgTarget& target = *debuggee_.target;
    const bool emulatorOnly = IsEmulatorOnly(name);
    if (emulatorOnly && target.Link().Kind() != LinkKind::Ombrel) {
        return Fail(Error::UnsupportedMcu, "%s is only managed on Ombrel", name);
    }
    target.CreateFlashProg();
    debuggee_.configured = (!emulatorOnly || target.OpenLink(std::string(name) + (signalTap_ ? " SignalTap" : "")))
        && EnterDebugMode() && (target.IsHotPlug() || PrepareChip() == Outcome::Configured);
    if (!debuggee_.configured) SelectMcu(nullptr);
    return debuggee_.configured;
}

bool SessionSetup::Close() {
    if (!debuggee_.target) return Fail(Error::NoTarget, "No target selected in DiMendoClose");
    debuggee_.configured = false;
    return debuggee_.target->Close(keepBivo_);
}

bool SessionSetup::RunDeferredDieIdCheck() {
    if (!std::exchange(dieIdCheckPending_, false)) return true;
    bool matches = false;
    if (!CheckDieId(matches))
        return Traced("CheckDieID failed, probably because the core is still running from flash memory");
    return matches || FailWrongChip();
}

/// `value` is the next argument, which is then looked at as an option too.
bool SessionSetup::TakeOption(std::string_view option, const char* value) {
    const auto is = [&](std::string_view name) { return EqualsIgnoringCase(option, name); };
    for (const auto& spy : kSpyOptions) {
        if (!is(spy.option)) continue;
        if (!value) return Fail(Error::BadParameters, "SpyOpen -> File Name not specified...");
        services_.spy.Open(value, spy.layers);
    }
    if (is("-mcuname")) return debuggee_.chip.SetExtraMcuName(value);
    if (is("-allmcu")) debuggee_.chip.SetAllMcu(true);
    if (is("-rlink")) linkKind_ = LinkKind::RLink;
    if (is("-dravik3") && linkKind_ != LinkKind::RLink) linkKind_ = LinkKind::Dravik;
    if (is("-hotplug")) debuggee_.hotPlugInit = true;
    if (is("-keepBivo")) keepBivo_ = true;
    if (is("-SignalTap")) signalTap_ = true;
    return true;
}

bool SessionSetup::SelectMcu(const char* name) {
    const bool selected = debuggee_.chip.SetCurrentMcu(name);
    const McuDescription& mcu = debuggee_.Mcu();
    const DmLayout layout = mcu.debugModuleGeneration == 3 ? DmLayout::Second : DmLayout::First;
    debuggee_.cells = debuggee_.chip.IsLoaded() ? cDmCellSet(layout, mcu.cellCount, mcu.cellBases) : cDmCellSet();
    services_.chipOptions.Forget();
    services_.dmOptions.Forget();
    services_.optionSession.Forget();
    return selected;
}

bool SessionSetup::EnterDebugMode() {
    const bool hotPlug = debuggee_.target->IsHotPlug();
    if (hotPlug && !debuggee_.Mcu().Core().hotPlug)
        return Fail(Error::NoHotPlug, "Hot plug is available only on QOR8 core");
    if (!services_.run.SendChipReset(hotPlug ? ResetMode::HotPlug : ResetMode::Entry)) return false;

    bool matches = false;
    if (CheckDieId(matches)) return matches || FailWrongChip();
    if (!hotPlug) {
        mendoTrace("CheckDieID failed, probably because register access is locked by bad value of reset vector");
        return Traced("Program the reset vector with another tool to point on flash, then start again");
    }
    mendoTrace("Failed getting DieId during hot plug init: will do later");
    dieIdCheckPending_ = true;
    mendoClearError();
    return true;
}

bool SessionSetup::CheckDieId(bool& matches) {
    mendoTrace("mendoCheckDieID");
    const McuDescription& mcu = debuggee_.Mcu();
    if (mcu.dieIdAddress == 0) {
        mendoTrace("DieId not available on the selected micro: verification not possible");
        matches = true;
        return true;
    }
    std::array<uint8_t, 4> bytes{};
    if (!debuggee_.target->ReadMemory(mcu.dieIdAddress, bytes)) return false;
    const uint32_t detected = BigEndian(bytes);
    mendoTrace("Detected chip ID = 0x%08x", detected);
    matches = DieIdMatches(detected, mcu.dieId);
    if (!matches) mendoTrace("Detected chip Die ID = 0x%08x; expected : 0x%08x", detected, mcu.dieId);
    return true;
}

SessionSetup::Outcome SessionSetup::PrepareChip() {
    cTmu& tmu = services_.tmu;
    if (!tmu.IsAvailable()) return ReadOptionsAndReset(false);
    bool isProtected = false;
    if (!tmu.IsRopOn(isProtected)) return Outcome::Deselected;
    if (!isProtected) return ReadOptionsAndReset(true);

    Outcome outcome = Outcome::Configured;
    if (!debuggee_.chip.ExtraMcuName().empty()) {
        mendoTrace("TMU may be used only out of workspace");
    } else if (!tmu.Unlock()) {
        outcome = Outcome::Deselected;
    } else if (tmu.HasRemovedProtection()) {
        return ReadOptionsAndReset(true);
    } else {
        cTmu::FailStillProtected();
    }
    services_.chipOptions.RefuseProtectedChip();
    return outcome;
}

SessionSetup::Outcome SessionSetup::ReadOptionsAndReset(bool tmuUsed) {
    if (!services_.chipOptions.ReadOptionsFromChip(tmuUsed)) return Outcome::Deselected;
    if (services_.chipOptions.Mark() != Compatibility::Compatible) return Outcome::Configured;
    const bool ready = (services_.vectors.PatchTrapVector() || Traced("Error while patching the trap vector in flash"))
        && services_.run.SendChipReset(ResetMode::Srst) && services_.dmOptions.BuildDebugModuleOptions();
    return ready ? Outcome::Configured : Outcome::Deselected;
}

}  // namespace kelmora::mendo
