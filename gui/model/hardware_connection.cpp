// The document's side of the hardware: connecting it, the protections, configuration changes, the project sheet,
// the preferences and the production cycle.
#include <algorithm>

#include "engine/include/tessik60.h"
#include "gui/model/document.h"
#include "gui/model/option_byte.h"
#include "platform/text.h"
#include "services/messages.h"

namespace kelmora::gui {

HardwareChoice TrimmedChoice(HardwareChoice choice) {
    for (std::string* text : {&choice.hardware, &choice.port, &choice.protocol, &choice.device, &choice.cpuFrequency}) {
        *text = std::string(Trim(*text));
    }
    return choice;
}

void CUmbrinDoc::TakeConfiguration(const HardwareChoice& choice) {
    hardware_ = choice.hardware;
    port_ = choice.port;
    protocol_ = choice.protocol;
    device_ = choice.device;
    cpuFrequency_ = choice.cpuFrequency;
    demo_ = choice.demo;
    SetProtections(device_, choice.protections);
}

bool CUmbrinDoc::ConnectHardware() {
    ramExecAvailable_ = gui::IsRamExecAvailable(hardware_, protocol_);
    eraseAllAvailable_ = gui::IsEraseAllAvailable(device_);
    connected_ = ESelectHard(hardware_.c_str(), protocol_.c_str(), demo_ ? 1 : 0) && ESelectPort(port_.c_str())
        && ESelectDevice(device_.c_str());
    ApplyProtections();
    emit TitleChanged();
    if (!connected_) {
        return ReportError("Unable to set hardware configuration <%s on %s with %s plugged in and %s protocol>.",
                           hardware_.c_str(), port_.c_str(), device_.c_str(), protocol_.c_str());
    }
    ReportMessage("Hardware configuration set to <%s on %s with %s plugged in and %s protocol>.", hardware_.c_str(),
                  port_.c_str(), device_.c_str(), protocol_.c_str());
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
    for (const ProtectionState& protection : protections_) ESetProtection(protection.name.c_str(), protection.state);
}

void CUmbrinDoc::SetProtections(const std::string& device, const Protections& given) {
    const auto entryOf = [&](const std::string& name) {
        return std::ranges::find(given, name, &ProtectionState::name);
    };
    const bool changed =
        given.size() != protections_.size() || std::ranges::any_of(protections_, [&](const ProtectionState& mine) {
            const auto entry = entryOf(mine.name);
            return entry == given.end() || entry->state != mine.state;
        });
    // Only ever set: an equal list says nothing about changes made before it.
    if (projectOpen_ && changed) configurationChanged_ = true;

    StringList names;
    AllProtectionNames(device, names);
    Protections next;
    for (const std::string& name : names) {
        const auto entry = entryOf(name);
        next.push_back({name, entry == given.end() ? 1 : entry->state});
    }
    protections_ = std::move(next);
}

void CUmbrinDoc::ResetProtectionsToDefault() {
    DefaultProtections(device_, protections_);
}

void CUmbrinDoc::PushProtectionsToAreas() {
    for (const auto& [key, area] : Areas()) {
        if (CAreaContext* context = area->GetContext()) {
            for (const ProtectionState& protection : protections_) {
                context->SetProtectState(protection.name, protection.state != 0);
            }
        }
    }
}

bool CUmbrinDoc::ChangeHardwareConfiguration(const HardwareChoice& choice, bool keep) {
    const bool same = choice.hardware == hardware_ && choice.port == port_ && choice.protocol == protocol_
        && choice.device == device_ && choice.cpuFrequency == cpuFrequency_ && choice.demo == demo_;
    if (same) {
        SetProtections(choice.device, choice.protections);
        ApplyProtections();
        PushProtectionsToAreas();
        return false;
    }

    std::vector<CAreaFileList> keptLists;
    if (keep) {
        for (const auto& [key, area] : Areas()) {
            if (area->GetFiles()) keptLists.push_back(*area->GetFiles());
        }
    }
    // With the same device, the tabs get back the settings (such as the active sectors) they have now, not those
    // of the file: they save them into a copy of the project that is never written.
    const bool keepTabSettings = projectOpen_ && choice.device == device_ && frame_;
    if (keepTabSettings) {
        projectStrategy_.SetFileAndSection(pathName_, {});
        projectStrategy_.BeginBatch();
        frame_->SaveTabSettings();
    }

    const bool wasOpen = projectOpen_;
    DeleteContents();
    projectOpen_ = wasOpen;
    TakeConfiguration(choice);
    ConnectHardware();
    BuildTabs();
    if (keepTabSettings) projectStrategy_.Abandon();

    if (keep) {
        for (const auto& [key, area] : Areas()) {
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
    ECloseComm();
    const HardwareChoice choice = TrimmedChoice(chosen);
    const bool sameTexts = choice.hardware == hardware_ && choice.port == port_ && choice.protocol == protocol_
        && choice.device == device_ && choice.cpuFrequency == cpuFrequency_;
    if (projectOpen_) {
        ChangeHardwareConfiguration(choice, true);
    } else if (!sameTexts || choice.demo != demo_) {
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
    if (device.empty() || device == device_) return;
    if (projectOpen_) {
        if (!user_
            || user_->Ask("Warning, some project settings may be lost,  do you want to continue ?",
                          DocumentUser::Question::YesNo)
                != DocumentUser::Answer::Yes) {
            return;
        }
        ECloseComm();
        ResetProtectionsToDefault();
        ChangeHardwareConfiguration({hardware_, port_, protocol_, device, cpuFrequency_, demo_, protections_}, true);
    } else {
        ECloseComm();
        device_ = device;
        ResetProtectionsToDefault();
        OnNewDocument();
    }
    RefreshDeviceStatus();
}

std::optional<CUmbrinDoc::DeviceList> CUmbrinDoc::DeviceComboRefill() {
    if (hardware_ == comboHardware_ && protocol_ == comboProtocol_ && device_ == comboDevice_) return std::nullopt;
    comboHardware_ = hardware_;
    comboProtocol_ = protocol_;
    comboDevice_ = device_;
    DeviceList list;
    ListDevices(hardware_, protocol_, list.entries);
    list.selected = FindDeviceEntry(list.entries, device_);
    return list;
}

bool CUmbrinDoc::IsDeviceComboEnabled() const {
    return !projectSettings_.GetFlag(CPrjSettings::kSecureMode);
}

bool CUmbrinDoc::EditProject() {
    ProjectEdition edition;
    edition.configuration = {hardware_, port_, protocol_, device_, cpuFrequency_, demo_, protections_};
    edition.projectOpen = projectOpen_;
    edition.logFile = defaults_.GetString(CDefaultSettings::kLogFile);
    for (int i = 0; i < defaults_.GetFlagCount(); ++i)
        edition.flags.push_back({defaults_.GetFlagName(i), defaults_.GetFlag(i)});
    for (int i = 0; i < projectSettings_.GetFlagCount(); ++i) {
        edition.flags.push_back({projectSettings_.GetFlagName(i), projectSettings_.GetFlag(i),
                                 i != CPrjSettings::kUnlockBeforeCycle || gui::IsUnprotectable(device_)});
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
    for (const auto& [key, area] : Areas()) {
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

    ChangeHardwareConfiguration(TrimmedChoice(result->configuration), false);

    for (const AreaFilesPage& page : result->filePages) {
        // A rebuild for another device may have given the key to another area; the page belongs to its own.
        CAreaFileList* files = nullptr;
        for (const auto& [key, area] : Areas()) {
            if (area->GetContext() && area->GetContext()->GetName() == page.title) files = area->GetFiles();
        }
        if (files) *files = page.files;
    }
    ReloadAreaFiles(true);
    RefreshDeviceStatus();
    return true;
}

void CUmbrinDoc::OnPreferences() {
    Preferences preferences{defaults_.GetString(CDefaultSettings::kLogFile), {}};
    for (int i = 0; i < defaults_.GetFlagCount(); ++i) {
        preferences.flags.push_back({defaults_.GetFlagName(i), defaults_.GetFlag(i)});
    }
    if (projectOpen_) {
        for (int i = 0; i < projectSettings_.GetFlagCount(); ++i) {
            preferences.flags.push_back({projectSettings_.GetFlagName(i), projectSettings_.GetFlag(i),
                                         i != CPrjSettings::kUnlockBeforeCycle || gui::IsUnprotectable(device_)});
        }
    }
    const auto result = user_ ? user_->EditPreferences(preferences) : std::nullopt;
    if (!result) return;
    defaults_.SetString(CDefaultSettings::kLogFile, result->logFile);
    const int count = defaults_.GetFlagCount();
    for (int i = 0; i < count && i < static_cast<int>(result->flags.size()); ++i)
        defaults_.SetFlag(i, result->flags[i].on);
    UpdateLogState(defaults_.GetFlag(CDefaultSettings::kLogActivity));
    if (projectOpen_) {
        for (int i = 0; i < projectSettings_.GetFlagCount() && count + i < static_cast<int>(result->flags.size());
             ++i) {
            projectSettings_.SetFlag(i, result->flags[count + i].on);
        }
        emit SecureModeEnded();
    }
}

bool CUmbrinDoc::FindAreaForRange(uint32_t first, uint32_t last, int& key) const {
    for (const auto& [id, area] : Areas()) {
        const CAreaContext* context = area->GetContext();
        if (context && !dynamic_cast<const COptionContext*>(context) && context->IsValidRange(first, last)) {
            key = id;
            return true;
        }
    }
    return false;
}

bool CUmbrinDoc::ApplySerialNumber() {
    return WriteSerialNumber(true);
}

bool CUmbrinDoc::WriteSerialNumber(bool report) {
    const auto fail = [report](const std::string& why) {
        if (report) ReportError("< The serial number cannot be written: %s", why.c_str());
        return false;
    };
    const uint32_t start = projectSettings_.GetInt(CPrjSettings::kStartAddress);
    const uint32_t length = projectSettings_.GetInt(CPrjSettings::kLength);
    if (length < 1 || length > 8) return fail(Format("its length %u is not from 1 to 8.", length));
    const uint32_t last = start + (length - 1);
    if (last < start) return fail(Format("[%X-...] runs past the last address.", start));
    int key = 0;
    if (!FindAreaForRange(start, last, key)) return fail(Format("no area holds [%X-%X].", start, last));
    CAreaContext* context = FindAreaContext(key);
    const CAreaFileList* files = FindAreaFiles(key);
    AreaImage* image = context ? context->GetImage() : nullptr;
    if (!image) return fail("its area has no image.");
    if (report) {
        // The number goes only where the cycle will program it.
        if (!files || files->GetCount() == 0) {
            return fail(Format("the %s area has no file, so it is not programmed.", context->GetName().c_str()));
        }
        if (frame_ && !frame_->WillProgram(key, start, last)) {
            return fail(Format("[%X-%X] of the %s area is not programmed.", start, last, context->GetName().c_str()));
        }
    }

    const uint64_t value = (uint64_t{projectSettings_.GetInt(CPrjSettings::kHighBase)} << 32)
        | projectSettings_.GetInt(CPrjSettings::kLowBase);
    const bool littleEndian = projectSettings_.GetInt(CPrjSettings::kLittleEndian) == 1;
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t byte = littleEndian ? i : length - 1 - i;
        image->Write(start + i, static_cast<uint8_t>(value >> (8 * byte)));
    }
    emit ViewsChanged();
    return true;
}

void CUmbrinDoc::AdvanceSerialNumber() {
    const uint64_t value = ((uint64_t{projectSettings_.GetInt(CPrjSettings::kHighBase)} << 32)
                            | projectSettings_.GetInt(CPrjSettings::kLowBase))
        + projectSettings_.GetInt(CPrjSettings::kStep);
    projectSettings_.SetInt(CPrjSettings::kLowBase, static_cast<uint32_t>(value));
    projectSettings_.SetInt(CPrjSettings::kHighBase, static_cast<uint32_t>(value >> 32));
}

void CUmbrinDoc::UnlockProtection() {
    for (const auto& [key, area] : Areas()) {
        auto* context = dynamic_cast<COptionContext*>(area->GetContext());
        if (!context) continue;
        // Inside the bracket no command can reach the image while it holds the unprotected bytes.
        Bracket(false, [context] {
            ReportMessage("Begin unlocking protection :");
            std::vector<uint8_t> saved;
            for (const CNameByte& entry : context->GetNameBytes()) saved.push_back(entry.byte->GetCurrentValue());
            context->FillBlank();
            context->Program(kWholeAreaStart, kWholeAreaEnd);
            ReportMessage("End unlocking protection");
            for (size_t i = 0; i < saved.size(); ++i) context->GetNameBytes()[i].byte->Write(saved[i]);
            context->SetState(false, false, false);
        });
    }
}

void CUmbrinDoc::RunProductionCycle(const std::function<void()>& programAllTabs) {
    const bool serial = projectOpen_ && projectSettings_.GetInt(CPrjSettings::kEnableSerial) != 0;
    const bool prompt = projectOpen_ && projectSettings_.GetFlag(CPrjSettings::kPromptForNewCycle);
    const bool unlock = projectOpen_ && projectSettings_.GetFlag(CPrjSettings::kUnlockBeforeCycle);
    // In a project only the areas with a file are programmed. When there is none, the cycle programs nothing and
    // says so, and a number that could not be written matters to no device.
    const bool anyTabRuns = std::ranges::any_of(
        areas_, [](const auto& entry) { return entry.second->GetFiles() && entry.second->GetFiles()->GetCount() > 0; });
    for (;;) {
        if (serial) {
            const bool written = WriteSerialNumber(anyTabRuns);
            RefreshDeviceStatus();
            if (!written && anyTabRuns) {
                ReportError("< Operation aborted.");
                return;
            }
        }
        if (unlock) UnlockProtection();
        programAllTabs();
        if (serial && !(frame_ && frame_->IsAborted())) {
            AdvanceSerialNumber();
            RefreshDeviceStatus();
        }
        if (!prompt || !user_
            || user_->Ask("Start a new cycle ?", DocumentUser::Question::YesNo) != DocumentUser::Answer::Yes) {
            return;
        }
    }
}

}  // namespace kelmora::gui
