#include "gui/model/document.h"

#include <algorithm>
#include <utility>

#include "gui/model/option_byte.h"
#include "platform/files.h"
#include "platform/text.h"
#include "services/include/lumic60.h"
#include "services/messages.h"

namespace kelmora::gui {
namespace {

CUmbrinDoc* theDocument = nullptr;

constexpr const char* kLastSettings = CProjectFile::kLastSettings;

}  // namespace

CUmbrinDoc::CUmbrinDoc(DocumentFrame* frame, DocumentUser* user, QObject* parent)
    : QObject(parent), frame_(frame), user_(user) {
    theDocument = this;
}

CUmbrinDoc::~CUmbrinDoc() {
    if (theDocument == this) theDocument = nullptr;
}

CUmbrinDoc* CUmbrinDoc::GetDoc() {
    return theDocument;
}

void CUmbrinDoc::SetRomMode(bool on) {
    romMode_ = on;
    emit TitleChanged();
}

bool CUmbrinDoc::UpdateLogState(bool on) {
    if (!on) return LSetLogOptions(0xFFFE, 1) && LCloseLog();
    const std::string path = defaults_.GetString(CDefaultSettings::kLogFile);
    return !path.empty() && LOpenLog(path.c_str()) && LSetLogOptions(7, 0);
}

bool CUmbrinDoc::IsBuildingTabs() const {
    return frame_ && frame_->IsBuildingTabs();
}

void CUmbrinDoc::BuildTabs() {
    if (frame_) {
        frame_->BuildTabs();
    } else {
        BuildAreas();
        PushProtectionsToAreas();
    }
}

void CUmbrinDoc::ClearTabs() {
    if (frame_) frame_->ClearTabs();
}

// The configuration in the profile or the project.

void CUmbrinDoc::WriteLastSettings(CStrategyBase& strategy) {
    strategy.DeleteSection();
    for (const auto& [key, value, protection] : CProjectFile::ConfigurationValues(choice_)) {
        strategy.WriteString(key, value);
    }
    defaults_.SaveTo(&strategy);
}

void CUmbrinDoc::DeleteContents() {
    // The first reset comes before anything was read: storing would wipe the profile with empty values.
    if (std::exchange(firstReset_, false)) return;
    if (!project_.IsOpen() && storeConfiguration_) WriteLastSettings(*GetStrategy(kLastSettings));
    ClearTabs();
    areas_.Clear();
    project_.SetOpen(false);
    choice_ = {.cpuFrequency = choice_.cpuFrequency, .demo = choice_.demo};
    configurationChanged_ = false;
    connected_ = false;
}

bool CUmbrinDoc::OnNewDocument() {
    return NewDocument(true);
}

bool CUmbrinDoc::NewDocument(bool storeConfiguration) {
    storeConfiguration_ = storeConfiguration;
    DeleteContents();
    storeConfiguration_ = true;
    modifiedFlag_ = false;
    project_.SetUntitled();

    if (const std::string problem = profile::Problem(); !problem.empty()) ReportWarning("%s", problem.c_str());
    CStrategyBase& strategy = *GetStrategy(kLastSettings);
    HardwareChoice stored = CProjectFile::ReadConfiguration(strategy, false);
    stored.demo = choice_.demo;
    const bool valid = IsToolListed(stored.hardware) && IsDeviceKnown(stored.device);
    stored.protections = valid ? CProjectFile::ReadProtections(strategy, stored.device) : choice_.protections;
    choice_ = std::move(stored);

    defaults_.LoadFrom(&strategy);
    UpdateLogState(defaults_.GetFlag(CDefaultSettings::kLogActivity));

    RunConnectionLoop(valid);
    BuildTabs();
    emit TitleChanged();
    emit DeviceStatusChanged();
    return true;
}

bool CUmbrinDoc::RunConnectionLoop(bool valid) {
    const auto complete = [this] {
        return !choice_.port.empty() && !choice_.hardware.empty() && !choice_.device.empty()
            && !choice_.protocol.empty();
    };
    bool warn = !firstAttempt_ && complete();
    for (;;) {
        if (!complete()) {
            // Without a whole configuration there is nothing to try: ask for one.
            valid = false;
        } else if (!firstAttempt_ || valid) {
            valid = IsDeviceListed(choice_.hardware, choice_.protocol, choice_.device)
                && IsProtocolListed(choice_.hardware, choice_.protocol) && ConnectHardware();
        }
        if (valid) break;

        if (warn && user_) user_->Tell("Please choose a valid configuration.");
        const auto choice = user_ ? user_->ChooseConfiguration(choice_, false) : std::nullopt;
        firstAttempt_ = false;
        if (!choice) return false;
        TakeConfiguration(TrimmedChoice(*choice));
        warn = true;
    }
    firstAttempt_ = false;
    return true;
}

bool CUmbrinDoc::OnOpenDocument(const std::string& path) {
    // Everything the project must have is looked at before anything of the current state is dropped.
    if (const auto problem = CProjectFile::OpenProblem(path)) return ReportError("%s", problem->c_str());

    const CDefaultSettings defaultsBefore = defaults_;
    const CPrjSettings projectBefore = projectSettings_;
    DeleteContents();
    project_.SetNew(false);
    project_.SetPathName(path);
    project_.SetOpen(true);
    modifiedFlag_ = false;

    CStrategyBase& strategy = *GetStrategy(kLastSettings);
    defaults_.LoadFrom(&strategy);
    UpdateLogState(defaults_.GetFlag(CDefaultSettings::kLogActivity));
    projectSettings_.LoadFrom(&strategy);
    choice_ = CProjectFile::ReadConfiguration(strategy, true);
    choice_.protections = CProjectFile::ReadProtections(strategy, choice_.device);

    if (ConnectHardware()) {
        emit RecentProjectAdded(QString::fromStdString(path));
        BuildTabs();
        emit TitleChanged();
        emit DeviceStatusChanged();
        return true;
    }
    // The failed project's values go nowhere: the document starts again from the profile as it was.
    project_.SetOpen(false);
    defaults_ = defaultsBefore;
    projectSettings_ = projectBefore;
    NewDocument(false);
    return false;
}

bool CUmbrinDoc::OpenProject(const std::string& path) {
    if (!OnOpenDocument(path)) return false;
    if (!ReloadAreaFiles(false)) {
        // A partial image must not be programmed as though it were the project's.
        OnProjectClose();
        return false;
    }
    emit ViewsChanged();
    return true;
}

bool CUmbrinDoc::OnSaveDocument(const std::string& path) {
    if (!project_.IsOpen()) {
        modifiedFlag_ = false;
        return true;
    }
    project_.BeginSave(path);
    const auto fail = [this](bool report) {
        if (report) ReportError("%s", project_.LastError().c_str());
        project_.Abandon();
        modifiedFlag_ = true;
        return false;
    };

    CStrategyBase& strategy = *GetStrategy(kLastSettings);
    strategy.DeleteSection();
    for (const auto& [key, value, protection] : CProjectFile::ConfigurationValues(choice_)) {
        if (!strategy.WriteString(key, value)) return fail(!protection);
    }
    defaults_.SaveTo(&strategy);
    projectSettings_.SaveTo(&strategy);
    for (const auto& [key, area] : areas_.Entries()) {
        if (!area->GetContext() || !area->GetFiles()) continue;
        CStrategyBase* section = GetStrategy(area->GetContext()->GetName());
        section->DeleteSection();
        area->GetFiles()->SaveTo(section);
    }
    if (frame_) frame_->SaveTabSettings();

    if (!project_.Commit()) {
        ReportError("%s", project_.LastError().c_str());
        // Whatever the tables say now, the file does not hold them.
        modifiedFlag_ = true;
        return false;
    }
    configurationChanged_ = false;
    modifiedFlag_ = false;
    emit TitleChanged();
    return true;
}

bool CUmbrinDoc::DoFileSave() {
    // The user learns at once that the file cannot be written; the save then reports what failed.
    if (const auto problem = CProjectFile::WriteProblem(project_.GetPathName()); problem && user_) {
        user_->Tell("Cannot Save " + project_.GetPathName() + " : " + *problem);
    }
    return OnSaveDocument(project_.GetPathName());
}

bool CUmbrinDoc::IsModified() const {
    if (!project_.IsOpen()) return false;
    return configurationChanged_ || areas_.AnyFileListModified() || projectSettings_.IsDirty() || defaults_.IsDirty()
        || (frame_ && frame_->AnyTabModified()) || modifiedFlag_;
}

bool CUmbrinDoc::SaveModified() {
    bool answer = true;
    if (IsModified()) {
        const auto choice = user_
            ? user_->Ask(Format("Save changes to %s?", GetTitle().c_str()), DocumentUser::Question::YesNoCancel)
            : DocumentUser::Answer::No;
        if (choice == DocumentUser::Answer::Cancel) answer = false;
        if (choice == DocumentUser::Answer::Yes) answer = DoFileSave();
    }
    if (answer && projectSettings_.IsSecureSerial() && IsModified()) {
        answer = user_
            && user_->Ask("secure mode and serial numbering are activated.\nLeaving the project without saving may "
                          "cause several devices\nto be programmed with the same serial number!\n\nAre you sure "
                          "that you want to leave project without saving? ",
                          DocumentUser::Question::YesNoWarning)
                == DocumentUser::Answer::Yes;
    }
    if (project_.IsNew()) {
        if (platform::StampOf(platform::PathFromText(project_.GetPathName())))
            emit RecentProjectAdded(QString::fromStdString(project_.GetPathName()));
        project_.SetNew(false);
    }
    return answer;
}

void CUmbrinDoc::OnProjectNew() {
    // Cancel in the save question stops here, and the changes stay.
    if (project_.IsOpen() && !SaveModified()) return;
    const auto path = user_ ? user_->ChooseNewProjectPath() : std::nullopt;
    if (!path) return;
    if (!EditProject()) return;
    project_.SetOpen(true);
    project_.SetPathName(*path);
    project_.SetNew(true);
    modifiedFlag_ = true;
    emit TitleChanged();
    emit DeviceStatusChanged();
}

void CUmbrinDoc::OnProjectClose() {
    if (!project_.IsOpen() || !SaveModified()) return;
    project_.SetOpen(false);
    defaults_.LoadFrom(GetStrategy(kLastSettings));
    UpdateLogState(defaults_.GetFlag(CDefaultSettings::kLogActivity));
    projectSettings_.ClearFlags();
    project_.SetUntitled();
    emit TitleChanged();
    emit DeviceStatusChanged();
}

// The areas.

std::vector<int> CUmbrinDoc::BuildAreas() {
    std::vector<int> keys;
    const std::string section = GetDeviceSection(true);
    if (section.empty()) return keys;
    StringList names;
    ListSection(section, names);
    for (const std::string& name : names) {
        CFactoryContext factory;
        factory.Init(section, name);
        auto context = CreateAreaContext(factory.GetClassType(), this);
        if (!context) continue;
        auto files = std::make_unique<CAreaFileList>();
        if (!context->Init(section, name)
            || !files->LoadFrom(GetStrategy(context->GetName()), context->GetName(), project_.IsOpen())) {
            continue;
        }
        if (const auto key = areas_.Add(std::make_unique<CArea>(std::move(context), std::move(files)))) {
            keys.push_back(*key);
        }
    }
    return keys;
}

bool CUmbrinDoc::LoadFileIntoArea(int key, const std::string& path, bool clearFirst) {
    CAreaContext* context = areas_.FindContext(key);
    CAreaFileList* files = areas_.FindFiles(key);
    if (!context || !files) return false;
    bool ok = false;
    RunInBracket(frame_, true, [&] {
        const CAreaContext::Snapshot before = context->TakeSnapshot();
        if (clearFirst) context->FillBlank();
        ok = context->LoadFile(path);
        if (!ok) {
            // A file that cannot be loaded leaves no trace, not even the blank of the clearing.
            context->Restore(before);
            return;
        }
        const auto sums = context->Checksum();
        files->Add(path, Format("0x%X", static_cast<uint32_t>(sums ? sums->file : 0)));
        std::vector<std::string>& loaded = areas_.LoadedSinceBlank(key);
        if (clearFirst) loaded.clear();
        std::erase(loaded, path);
        loaded.push_back(path);
    });
    return ok;
}

bool CUmbrinDoc::ReloadAreaFiles(bool dropFailing) {
    for (const auto& [key, area] : areas_.Entries()) {
        CAreaContext* context = area->GetContext();
        CAreaFileList* files = area->GetFiles();
        if (!context || !files) continue;
        context->FillBlank();
        // The area holds its files and nothing else now, even when it has none.
        context->SetState(false, false, false);
        areas_.LoadedSinceBlank(key).clear();
        const std::vector<std::string> paths = files->GetPaths();
        for (const std::string& path : paths) {
            if (LoadFileIntoArea(key, path)) continue;
            if (!dropFailing) return false;
            files->Remove(path);
        }
    }
    emit ViewsChanged();
    return true;
}

bool CUmbrinDoc::ReloadChangedFile(int key, const std::string& path) {
    CAreaContext* context = areas_.FindContext(key);
    if (!context) return false;
    if (!defaults_.GetFlag(CDefaultSettings::kClearMemoryBeforeLoading)) return LoadFileIntoArea(key, path);

    // Clearing the area for one file must not lose the others that share it.
    std::vector<std::string> paths = areas_.LoadedSinceBlank(key);
    if (std::ranges::find(paths, path) == paths.end()) paths.push_back(path);
    bool ok = true;
    RunInBracket(frame_, true, [&] {
        const CAreaContext::Snapshot before = context->TakeSnapshot();
        const std::vector<std::string> loadedBefore = areas_.LoadedSinceBlank(key);
        context->FillBlank();
        areas_.LoadedSinceBlank(key).clear();
        for (const std::string& each : paths) {
            ok = LoadFileIntoArea(key, each);
            if (!ok) break;
        }
        if (!ok) {
            context->Restore(before);
            areas_.LoadedSinceBlank(key) = loadedBefore;
        }
    });
    emit ViewsChanged();
    return ok;
}

bool CUmbrinDoc::ReadAreaByKey(int key, uint32_t first, uint32_t last) {
    CAreaContext* context = areas_.FindContext(key);
    if (!context) return false;
    const CAreaContext::Snapshot before = context->TakeSnapshot();
    const bool ok = context->Read(first, last);
    // A read that stops midway has still put chip bytes into the image.
    if (ok || context->TakeSnapshot().bytes != before.bytes) context->SetState(true, false, false);
    return ok;
}

std::string CUmbrinDoc::GetDeviceSection(bool withTabSuffix) const {
    if (choice_.device.empty()) return {};
    return DeviceSection(choice_.device, withTabSuffix ? "Tab" : "");
}

}  // namespace kelmora::gui
