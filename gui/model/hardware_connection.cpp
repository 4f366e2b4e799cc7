// The document's side of the hardware: connecting it, the protections, configuration changes, the project sheet,
// the preferences, and the production cycle that it starts.
#include <algorithm>

#include "engine/include/tessik60.h"
#include "gui/model/document.h"
#include "gui/model/option_byte.h"
#include "gui/model/production_cycle.h"
#include "platform/text.h"
#include "services/messages.h"

namespace kelmora::gui {
namespace {

constexpr char kMayLoseSettings[] = "Warning, some project settings may be lost,  do you want to continue ?";

/// "FLASH", "FLASH and DATA", "FLASH, DATA and OTP".
std::string NameList(const std::vector<std::string>& names) {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
        list += names[i];
    }
    return list;
}

}  // namespace

HardwareChoice TrimmedChoice(HardwareChoice choice) {
    for (std::string* text : {&choice.hardware, &choice.port, &choice.protocol, &choice.device, &choice.cpuFrequency}) {
        *text = std::string(Trim(*text));
    }
    return choice;
}

bool HardwareChoice::SameConnection(const HardwareChoice& other) const {
    HardwareChoice mine = *this;
    mine.protections = other.protections;
    return mine == other;
}

void CUmbrinDoc::TakeConfiguration(const HardwareChoice& choice) {
    const Protections protections = choice_.protections;
    choice_ = choice;
    // The protections go through their own rule, which compares them with those held before.
    choice_.protections = protections;
    SetProtections(choice_.device, choice.protections);
}

bool CUmbrinDoc::ConnectHardware() {
    ramExecAvailable_ = gui::IsRamExecAvailable(choice_.hardware, choice_.protocol);
    eraseAllAvailable_ = gui::IsEraseAllAvailable(choice_.device);
    connected_ = ESelectHard(choice_.hardware.c_str(), choice_.protocol.c_str(), choice_.demo ? 1 : 0)
        && ESelectPort(choice_.port.c_str()) && ESelectDevice(choice_.device.c_str());
    ApplyProtections();
    emit TitleChanged();
    if (!connected_) {
        return ReportError("Unable to set hardware configuration <%s on %s with %s plugged in and %s protocol>.",
                           choice_.hardware.c_str(), choice_.port.c_str(), choice_.device.c_str(),
                           choice_.protocol.c_str());
    }
    ReportMessage("Hardware configuration set to <%s on %s with %s plugged in and %s protocol>.",
                  choice_.hardware.c_str(), choice_.port.c_str(), choice_.device.c_str(), choice_.protocol.c_str());
    for (int i = 0; i < defaults_.GetFlagCount(); ++i) {
        const char* name = defaults_.GetFlagName(i).c_str();
        const bool on = defaults_.GetFlag(i);
        if (i != CDefaultSettings::kLogActivity) {
            if (on)
                ReportMessage("%s is ON.", name);
            else
                ReportMessage("%s is OFF", name);
        } else if (on) {
            ReportWarning("%s is ON.", name);
            ReportWarning("%s is %s.", defaults_.GetStringName(CDefaultSettings::kLogFile).c_str(),
                          defaults_.GetString(CDefaultSettings::kLogFile).c_str());
        } else {
            ReportMessage("%s is OFF", name);
        }
    }
    return true;
}

void CUmbrinDoc::ApplyProtections() {
    for (const ProtectionState& protection : choice_.protections)
        ESetProtection(protection.name.c_str(), protection.state);
}

void CUmbrinDoc::SetProtections(const std::string& device, const Protections& given) {
    const auto entryOf = [&](const std::string& name) {
        return std::ranges::find(given, name, &ProtectionState::name);
    };
    const bool changed = given.size() != choice_.protections.size()
        || std::ranges::any_of(choice_.protections, [&](const ProtectionState& mine) {
                             const auto entry = entryOf(mine.name);
                             return entry == given.end() || entry->state != mine.state;
                         });
    // Only ever set: an equal list says nothing about changes made before it.
    if (project_.IsOpen() && changed) configurationChanged_ = true;

    StringList names;
    AllProtectionNames(device, names);
    Protections next;
    for (const std::string& name : names) {
        const auto entry = entryOf(name);
        next.push_back({name, entry == given.end() ? 1 : entry->state});
    }
    choice_.protections = std::move(next);
}

void CUmbrinDoc::ResetProtectionsToDefault() {
    DefaultProtections(choice_.device, choice_.protections);
}

void CUmbrinDoc::PushProtectionsToAreas() {
    for (const auto& [key, area] : areas_.Entries()) {
        if (CAreaContext* context = area->GetContext()) {
            for (const ProtectionState& protection : choice_.protections) {
                context->SetProtectState(protection.name, protection.state != 0);
            }
        }
    }
}

bool CUmbrinDoc::ChangeHardwareConfiguration(const HardwareChoice& choice, bool keep) {
    if (choice.SameConnection(choice_)) {
        SetProtections(choice.device, choice.protections);
        ApplyProtections();
        PushProtectionsToAreas();
        return false;
    }

    std::vector<CAreaFileList> keptLists;
    if (keep) {
        for (const auto& [key, area] : areas_.Entries()) {
            if (area->GetFiles()) keptLists.push_back(*area->GetFiles());
        }
    }
    // With the same device, the tabs get back the settings (such as the active sectors) they have now, not those
    // of the file: they save them into a copy of the project that is never written.
    const bool keepTabSettings = project_.IsOpen() && choice.device == choice_.device && frame_;
    if (keepTabSettings) {
        project_.BeginScratchCopy();
        frame_->SaveTabSettings();
    }

    const bool wasOpen = project_.IsOpen();
    DeleteContents();
    project_.SetOpen(wasOpen);
    TakeConfiguration(choice);
    ConnectHardware();
    BuildTabs();
    if (keepTabSettings) project_.Abandon();

    if (keep) {
        for (const auto& [key, area] : areas_.Entries()) {
            CAreaFileList* files = area->GetFiles();
            if (!files) continue;
            const auto kept = std::ranges::find(keptLists, files->GetSection(), &CAreaFileList::GetSection);
            if (kept != keptLists.end()) *files = *kept;
        }
        ReloadAreaFiles(true);
    }
    configurationChanged_ = true;
    emit TitleChanged();
    emit DeviceStatusChanged();
    return true;
}

void CUmbrinDoc::Configure(const HardwareChoice& chosen) {
    const HardwareChoice choice = TrimmedChoice(chosen);
    // Without a project, another connection starts a fresh document; with one, the dialog has asked already.
    if (!project_.IsOpen() && !choice.SameConnection(choice_) && !MayLoseAreaChanges()) return;
    ECloseComm();
    if (project_.IsOpen()) {
        ChangeHardwareConfiguration(choice, true);
    } else if (!choice.SameConnection(choice_)) {
        // A fresh document connects with the new configuration, which its reset stores in the profile first.
        TakeConfiguration(choice);
        OnNewDocument();
    } else {
        ChangeHardwareConfiguration(choice, true);
        PushProtectionsToAreas();
    }
    RefreshDeviceStatus();
}

void CUmbrinDoc::ChangeDevice(const std::string& device) {
    if (device.empty() || device == choice_.device) return;
    if (project_.IsOpen()) {
        if (!MayLoseSettings()) return;
        ECloseComm();
        ResetProtectionsToDefault();
        HardwareChoice choice = choice_;
        choice.device = device;
        ChangeHardwareConfiguration(choice, true);
    } else {
        if (!MayLoseAreaChanges()) return;
        ECloseComm();
        choice_.device = device;
        ResetProtectionsToDefault();
        OnNewDocument();
    }
    RefreshDeviceStatus();
}

std::optional<CUmbrinDoc::DeviceList> CUmbrinDoc::DeviceComboRefill() {
    if (choice_.hardware == comboHardware_ && choice_.protocol == comboProtocol_ && choice_.device == comboDevice_)
        return std::nullopt;
    comboHardware_ = choice_.hardware;
    comboProtocol_ = choice_.protocol;
    comboDevice_ = choice_.device;
    DeviceList list;
    ListDevices(choice_.hardware, choice_.protocol, list.entries);
    list.selected = FindDeviceEntry(list.entries, choice_.device);
    return list;
}

bool CUmbrinDoc::MayLoseSettings() {
    return user_ && user_->Ask(kMayLoseSettings, DocumentUser::Question::YesNo) == DocumentUser::Answer::Yes;
}

bool CUmbrinDoc::MayLoseAreaChanges() {
    std::vector<std::string> names;
    for (const auto& [key, area] : areas_.Entries()) {
        if (const CAreaContext* context = area->GetContext(); context && context->IsModified())
            names.push_back(context->GetName());
    }
    if (names.empty()) return true;
    const std::string text = names.size() == 1
        ? Format("The %s area holds changes that are in no file. Do you want to lose them ?", names.front().c_str())
        : Format("The %s areas hold changes that are in no file. Do you want to lose them ?", NameList(names).c_str());
    return user_ && user_->Ask(text, DocumentUser::Question::YesNo) == DocumentUser::Answer::Yes;
}

bool CUmbrinDoc::MayDropContents() {
    return MayLoseAreaChanges() && SaveModified();
}

std::vector<std::pair<std::string, CAreaContext::Snapshot>> CUmbrinDoc::ModifiedAreas() {
    std::vector<std::pair<std::string, CAreaContext::Snapshot>> modified;
    for (const auto& [key, area] : areas_.Entries()) {
        if (CAreaContext* context = area->GetContext(); context && context->IsModified())
            modified.emplace_back(context->GetName(), context->TakeSnapshot());
    }
    return modified;
}

bool CUmbrinDoc::IsDeviceComboEnabled() const {
    return !projectSettings_.GetFlag(CPrjSettings::kSecureMode);
}

bool CUmbrinDoc::EditProject() {
    ProjectEdition edition;
    edition.configuration = choice_;
    edition.projectOpen = project_.IsOpen();
    edition.logFile = defaults_.GetString(CDefaultSettings::kLogFile);
    for (int i = 0; i < defaults_.GetFlagCount(); ++i)
        edition.flags.push_back({defaults_.GetFlagName(i), defaults_.GetFlag(i)});
    for (int i = 0; i < projectSettings_.GetFlagCount(); ++i) {
        edition.flags.push_back({projectSettings_.GetFlagName(i), projectSettings_.GetFlag(i),
                                 i != CPrjSettings::kUnlockBeforeCycle || gui::IsUnprotectable(choice_.device)});
    }
    const CPrjSettings& serial = projectSettings_;
    edition.serial.enabled = serial.GetInt(CPrjSettings::kEnableSerial) != 0;
    if (edition.serial.enabled) {
        edition.serial.start = serial.GetInt(CPrjSettings::kStartAddress);
        edition.serial.length = serial.GetInt(CPrjSettings::kLength);
        edition.serial.base =
            (uint64_t{serial.GetInt(CPrjSettings::kHighBase)} << 32) | serial.GetInt(CPrjSettings::kLowBase);
        edition.serial.step = serial.GetInt(CPrjSettings::kStep);
        edition.serial.littleEndian = serial.GetInt(CPrjSettings::kLittleEndian) == 1;
    }
    for (const auto& [key, area] : areas_.Entries()) {
        if (area->GetContext() && area->GetFiles()) {
            edition.filePages.push_back({key, area->GetContext()->GetName(), *area->GetFiles()});
        }
    }

    const auto result = user_ ? user_->EditProject(edition) : std::nullopt;
    if (!result) {
        RefreshDeviceStatus();
        return false;
    }

    projectSettings_.SetInt(CPrjSettings::kEnableSerial, result->serial.enabled ? 1 : 0);
    if (result->serial.enabled) {
        projectSettings_.SetInt(CPrjSettings::kStartAddress, result->serial.start);
        projectSettings_.SetInt(CPrjSettings::kLength, result->serial.length);
        projectSettings_.SetInt(CPrjSettings::kStep, result->serial.step);
        projectSettings_.SetInt(CPrjSettings::kLowBase, static_cast<uint32_t>(result->serial.base));
        projectSettings_.SetInt(CPrjSettings::kHighBase, static_cast<uint32_t>(result->serial.base >> 32));
        projectSettings_.SetInt(CPrjSettings::kLittleEndian, result->serial.littleEndian ? 1 : 0);
    }
    defaults_.SetString(CDefaultSettings::kLogFile, result->logFile);
    const int preferences = defaults_.GetFlagCount();
    for (int i = 0; i < preferences && i < static_cast<int>(result->flags.size()); ++i) {
        defaults_.SetFlag(i, result->flags[i].on);
    }
    UpdateLogState(defaults_.GetFlag(CDefaultSettings::kLogActivity));
    for (int i = 0; i < projectSettings_.GetFlagCount() && preferences + i < static_cast<int>(result->flags.size());
         ++i) {
        projectSettings_.SetFlag(i, result->flags[preferences + i].on);
    }

    // Bytes typed or read into an area are in none of its files, and what follows rebuilds the areas or loads them
    // from their files again. Unless the user lets them go, they come back once the files are loaded. With another
    // device there is nothing to put them back into, and the configuration page has asked already.
    const HardwareChoice configuration = TrimmedChoice(result->configuration);
    std::vector<std::pair<std::string, CAreaContext::Snapshot>> kept;
    if (configuration.device == choice_.device) {
        kept = ModifiedAreas();
        if (!kept.empty() && MayLoseSettings()) kept.clear();
    }

    ChangeHardwareConfiguration(configuration, false);

    for (const AreaFilesPage& page : result->filePages) {
        // A rebuild for another device may have given the key to another area; the page belongs to its own.
        if (CArea* area = areas_.FindNamed(page.title); area && area->GetFiles()) *area->GetFiles() = page.files;
    }
    ReloadAreaFiles(true);
    for (const auto& [name, snapshot] : kept) {
        if (CArea* area = areas_.FindNamed(name); area && area->GetContext()) area->GetContext()->Restore(snapshot);
    }
    if (!kept.empty()) emit ViewsChanged();
    RefreshDeviceStatus();
    return true;
}

void CUmbrinDoc::OnPreferences() {
    Preferences preferences{defaults_.GetString(CDefaultSettings::kLogFile), {}};
    for (int i = 0; i < defaults_.GetFlagCount(); ++i) {
        preferences.flags.push_back({defaults_.GetFlagName(i), defaults_.GetFlag(i)});
    }
    if (project_.IsOpen()) {
        for (int i = 0; i < projectSettings_.GetFlagCount(); ++i) {
            preferences.flags.push_back(
                {projectSettings_.GetFlagName(i), projectSettings_.GetFlag(i),
                 i != CPrjSettings::kUnlockBeforeCycle || gui::IsUnprotectable(choice_.device)});
        }
    }
    const auto result = user_ ? user_->EditPreferences(preferences) : std::nullopt;
    if (!result) return;
    defaults_.SetString(CDefaultSettings::kLogFile, result->logFile);
    const int count = defaults_.GetFlagCount();
    for (int i = 0; i < count && i < static_cast<int>(result->flags.size()); ++i)
        defaults_.SetFlag(i, result->flags[i].on);
    UpdateLogState(defaults_.GetFlag(CDefaultSettings::kLogActivity));
    if (project_.IsOpen()) {
        for (int i = 0; i < projectSettings_.GetFlagCount() && count + i < static_cast<int>(result->flags.size());
             ++i) {
            projectSettings_.SetFlag(i, result->flags[count + i].on);
        }
        emit SecureModeEnded();
    }
}

void CUmbrinDoc::RunProductionCycle(const std::function<void()>& programAllTabs) {
    const CProductionCycle::Links links{frame_, user_, [this] { emit ViewsChanged(); },
                                        [this] { RefreshDeviceStatus(); }};
    CProductionCycle(projectSettings_, areas_, links).Run(project_.IsOpen(), programAllTabs);
}

}  // namespace kelmora::gui
