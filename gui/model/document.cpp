#include "gui/model/document.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "gui/model/option_byte.h"
#include "platform/files.h"
#include "platform/text.h"
#include "services/include/lumic60.h"
#include "services/messages.h"

namespace kelmora::gui {
namespace {

CUmbrinDoc* theDocument = nullptr;

constexpr char kLastSettings[] = "Last Settings";
constexpr char kUntitled[] = "Untitled";

/// The four keys that a project must have, in the order they are read.
constexpr const char* kRequiredKeys[] = {"PROTOCOL", "DEVICE", "Hardware", "Port"};

std::string Trimmed(const std::string& text) {
    return std::string(Trim(text));
}

/// Why the file cannot be opened for writing, or nothing. A file that is not there yet is left to the save to make.
std::string WriteProblem(const platform::Path& path) {
    std::error_code error;
    const bool existed = std::filesystem::exists(path, error);
    errno = 0;
    if (!platform::OpenFile(path, "ab")) return errno != 0 ? std::strerror(errno) : "it cannot be opened";
    if (!existed) std::filesystem::remove(path, error);
    return {};
}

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

std::string CUmbrinDoc::GetTitle() const {
    return projectOpen_ ? GetFileNameWithExt(pathName_) : kUntitled;
}

CStrategyBase* CUmbrinDoc::GetStrategy(const std::string& section) {
    if (projectOpen_) {
        projectStrategy_.SetFileAndSection(pathName_, section);
        return &projectStrategy_;
    }
    registryStrategy_.SetSection(section);
    return &registryStrategy_;
}

bool CUmbrinDoc::UpdateLogState(bool on) {
    if (!on) return LSetLogOptions(0xFFFE, 1) && LCloseLog();
    const std::string path = defaults_.GetString(CDefaultSettings::kLogFile);
    return !path.empty() && LOpenLog(path.c_str()) && LSetLogOptions(7, 0);
}

bool CUmbrinDoc::IsBuildingTabs() const {
    return frame_ && frame_->IsBuildingTabs();
}

void CUmbrinDoc::Bracket(bool green, const std::function<void()>& step) {
    if (frame_) frame_->BeginOperation(green);
    step();
    if (frame_) frame_->EndOperation();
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

std::array<std::pair<const char*, const std::string*>, 5> CUmbrinDoc::ConfigurationKeys() const {
    return {{{"PROTOCOL", &protocol_},
             {"DEVICE", &device_},
             {"Hardware", &hardware_},
             {"Port", &port_},
             {"CpuFreq", &cpuFrequency_}}};
}

void CUmbrinDoc::WriteLastSettings(CStrategyBase& strategy) {
    strategy.DeleteSection();
    for (const auto& [key, value] : ConfigurationKeys()) strategy.WriteString(key, *value);
    for (const ProtectionState& protection : protections_) {
        strategy.WriteString(protection.name, protection.state == 1 ? "1" : "0");
    }
    defaults_.SaveTo(&strategy);
}

void CUmbrinDoc::ReadProtections(CStrategyBase& strategy, const std::string& device) {
    StringList names;
    AllProtectionNames(device, names);
    protections_.clear();
    for (const std::string& name : names) {
        std::string value;
        strategy.ReadString(name, "1", value);
        protections_.push_back({name, value == "0" ? 0 : 1});
    }
}

void CUmbrinDoc::DeleteContents() {
    // The first reset comes before anything was read: storing would wipe the profile with empty values.
    if (std::exchange(firstReset_, false)) return;
    if (!projectOpen_ && storeConfiguration_) WriteLastSettings(*GetStrategy(kLastSettings));
    ClearTabs();
    DeleteAllAreas();
    projectOpen_ = false;
    hardware_.clear();
    device_.clear();
    protocol_.clear();
    port_.clear();
    configurationChanged_ = false;
    protections_.clear();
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
    pathName_ = kUntitled;

    if (const std::string problem = profile::Problem(); !problem.empty()) ReportWarning("%s", problem.c_str());
    CStrategyBase& strategy = *GetStrategy(kLastSettings);
    std::string text;
    strategy.ReadString("Hardware", {}, text);
    hardware_ = text;
    bool valid = IsToolListed(hardware_);
    strategy.ReadString("DEVICE", {}, text);
    device_ = text;
    if (valid) valid = IsDeviceKnown(device_);
    strategy.ReadString("PROTOCOL", {}, text);
    protocol_ = text;
    strategy.ReadString("Port", {}, text);
    port_ = text;
    strategy.ReadString("CpuFreq", "8", text);
    cpuFrequency_ = text;
    if (valid) ReadProtections(strategy, device_);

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
        return !port_.empty() && !hardware_.empty() && !device_.empty() && !protocol_.empty();
    };
    bool warn = !firstAttempt_ && complete();
    for (;;) {
        if (!complete()) {
            // Without a whole configuration there is nothing to try: ask for one.
            valid = false;
        } else if (!firstAttempt_ || valid) {
            valid = IsDeviceListed(hardware_, protocol_, device_) && IsProtocolListed(hardware_, protocol_)
                && ConnectHardware();
        }
        if (valid) break;

        if (warn && user_) user_->Tell("Please choose a valid configuration.");
        const HardwareChoice preset{hardware_, port_, protocol_, device_, cpuFrequency_, demo_, protections_};
        const auto choice = user_ ? user_->ChooseConfiguration(preset, false) : std::nullopt;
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
    std::error_code error;
    const auto text = platform::ReadWholeFile(platform::PathFromText(path), error);
    if (!text) return ReportError("Cannot open the project %s : %s", path.c_str(), error.message().c_str());
    {
        CProfileStrategy check;
        check.SetFileAndSection(path, kLastSettings);
        for (const char* key : kRequiredKeys) {
            std::string value;
            if (!check.ReadString(key, {}, value)) return ReportError("%s", check.GetLastErrorText().c_str());
        }
    }

    const CDefaultSettings defaultsBefore = defaults_;
    const CPrjSettings projectBefore = projectSettings_;
    DeleteContents();
    newProject_ = false;
    pathName_ = path;
    projectOpen_ = true;
    modifiedFlag_ = false;

    CStrategyBase& strategy = *GetStrategy(kLastSettings);
    defaults_.LoadFrom(&strategy);
    UpdateLogState(defaults_.GetFlag(CDefaultSettings::kLogActivity));
    projectSettings_.LoadFrom(&strategy);
    demo_ = false;

    std::string values[std::size(kRequiredKeys)];
    for (size_t i = 0; i < std::size(kRequiredKeys); ++i) strategy.ReadString(kRequiredKeys[i], {}, values[i]);
    protocol_ = Trimmed(values[0]);
    device_ = Trimmed(values[1]);
    hardware_ = Trimmed(values[2]);
    port_ = Trimmed(values[3]);
    ReadProtections(strategy, device_);
    std::string frequency;
    strategy.ReadString("CpuFreq", "8", frequency);
    cpuFrequency_ = Trimmed(frequency);

    if (ConnectHardware()) {
        emit RecentProjectAdded(QString::fromStdString(path));
        BuildTabs();
        emit TitleChanged();
        emit DeviceStatusChanged();
        return true;
    }
    // The failed project's values go nowhere: the document starts again from the profile as it was.
    projectOpen_ = false;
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
    if (!projectOpen_) {
        modifiedFlag_ = false;
        return true;
    }
    pathName_ = path;
    projectStrategy_.SetFileAndSection(pathName_, kLastSettings);
    projectStrategy_.BeginBatch();
    const auto fail = [this](bool report) {
        if (report) ReportError("%s", projectStrategy_.GetLastErrorText().c_str());
        projectStrategy_.Abandon();
        modifiedFlag_ = true;
        return false;
    };

    CStrategyBase& strategy = *GetStrategy(kLastSettings);
    strategy.DeleteSection();
    for (const auto& [key, value] : ConfigurationKeys()) {
        if (!strategy.WriteString(key, *value)) return fail(true);
    }
    for (const ProtectionState& protection : protections_) {
        if (!strategy.WriteString(protection.name, protection.state == 1 ? "1" : "0")) return fail(false);
    }
    defaults_.SaveTo(&strategy);
    projectSettings_.SaveTo(&strategy);
    for (const auto& [key, area] : Areas()) {
        if (!area->GetContext() || !area->GetFiles()) continue;
        CStrategyBase* section = GetStrategy(area->GetContext()->GetName());
        section->DeleteSection();
        area->GetFiles()->SaveTo(section);
    }
    if (frame_) frame_->SaveTabSettings();

    if (!projectStrategy_.Commit()) {
        ReportError("%s", projectStrategy_.GetLastErrorText().c_str());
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
    if (const std::string problem = WriteProblem(platform::PathFromText(pathName_)); !problem.empty() && user_) {
        user_->Tell("Cannot Save " + pathName_ + " : " + problem);
    }
    return OnSaveDocument(pathName_);
}

bool CUmbrinDoc::IsModified() const {
    if (!projectOpen_) return false;
    const bool filesModified = std::ranges::any_of(
        areas_, [](const auto& entry) { return entry.second->GetFiles() && entry.second->GetFiles()->IsModified(); });
    return configurationChanged_ || filesModified || projectSettings_.IsDirty() || defaults_.IsDirty()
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
    if (newProject_) {
        if (platform::StampOf(platform::PathFromText(pathName_)))
            emit RecentProjectAdded(QString::fromStdString(pathName_));
        newProject_ = false;
    }
    return answer;
}

void CUmbrinDoc::OnProjectNew() {
    // Cancel in the save question stops here, and the changes stay.
    if (projectOpen_ && !SaveModified()) return;
    const auto path = user_ ? user_->ChooseNewProjectPath() : std::nullopt;
    if (!path) return;
    if (!EditProject()) return;
    projectOpen_ = true;
    pathName_ = *path;
    newProject_ = true;
    modifiedFlag_ = true;
    emit TitleChanged();
    emit DeviceStatusChanged();
}

void CUmbrinDoc::OnProjectClose() {
    if (!projectOpen_ || !SaveModified()) return;
    projectOpen_ = false;
    defaults_.LoadFrom(GetStrategy(kLastSettings));
    UpdateLogState(defaults_.GetFlag(CDefaultSettings::kLogActivity));
    projectSettings_.ClearFlags();
    pathName_ = kUntitled;
    emit TitleChanged();
    emit DeviceStatusChanged();
}

// The areas.

std::vector<std::pair<int, CArea*>> CUmbrinDoc::Areas() const {
    std::vector<std::pair<int, CArea*>> areas;
    for (const auto& [key, area] : areas_) areas.emplace_back(key, area.get());
    return areas;
}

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
            || !files->LoadFrom(GetStrategy(context->GetName()), context->GetName(), projectOpen_)) {
            continue;
        }
        int key = 0;
        if (AddArea(std::make_unique<CArea>(std::move(context), std::move(files)), key)) keys.push_back(key);
    }
    return keys;
}

bool CUmbrinDoc::AddArea(std::unique_ptr<CArea> area, int& id) {
    const auto engineId = area && area->GetContext() ? area->GetContext()->GetId() : std::nullopt;
    if (!engineId) return false;
    id = *engineId;
    const auto existing = std::ranges::find(areas_, id, &decltype(areas_)::value_type::first);
    if (existing != areas_.end())
        existing->second = std::move(area);
    else
        areas_.emplace_back(id, std::move(area));
    loadedSinceBlank_.erase(id);
    return true;
}

CArea* CUmbrinDoc::FindArea(int key) const {
    const auto found = std::ranges::find(areas_, key, &decltype(areas_)::value_type::first);
    return found == areas_.end() ? nullptr : found->second.get();
}

CAreaContext* CUmbrinDoc::FindAreaContext(int key) const {
    CArea* area = FindArea(key);
    return area ? area->GetContext() : nullptr;
}

CAreaFileList* CUmbrinDoc::FindAreaFiles(int key) const {
    CArea* area = FindArea(key);
    return area ? area->GetFiles() : nullptr;
}

std::vector<int> CUmbrinDoc::GetAreaKeys() const {
    std::vector<int> keys;
    for (const auto& entry : areas_) keys.push_back(entry.first);
    return keys;
}

void CUmbrinDoc::DeleteAllAreas() {
    areas_.clear();
    loadedSinceBlank_.clear();
}

bool CUmbrinDoc::LoadFileIntoArea(int key, const std::string& path, bool clearFirst) {
    CAreaContext* context = FindAreaContext(key);
    CAreaFileList* files = FindAreaFiles(key);
    if (!context || !files) return false;
    bool ok = false;
    Bracket(true, [&] {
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
        std::vector<std::string>& loaded = loadedSinceBlank_[key];
        if (clearFirst) loaded.clear();
        std::erase(loaded, path);
        loaded.push_back(path);
    });
    return ok;
}

bool CUmbrinDoc::ReloadAreaFiles(bool dropFailing) {
    for (const auto& [key, area] : Areas()) {
        CAreaContext* context = area->GetContext();
        CAreaFileList* files = area->GetFiles();
        if (!context || !files) continue;
        context->FillBlank();
        loadedSinceBlank_[key].clear();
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
    CAreaContext* context = FindAreaContext(key);
    if (!context) return false;
    if (!defaults_.GetFlag(CDefaultSettings::kClearMemoryBeforeLoading)) return LoadFileIntoArea(key, path);

    // Clearing the area for one file must not lose the others that share it.
    std::vector<std::string> paths = loadedSinceBlank_[key];
    if (std::ranges::find(paths, path) == paths.end()) paths.push_back(path);
    bool ok = true;
    Bracket(true, [&] {
        const CAreaContext::Snapshot before = context->TakeSnapshot();
        const std::vector<std::string> loadedBefore = loadedSinceBlank_[key];
        context->FillBlank();
        loadedSinceBlank_[key].clear();
        for (const std::string& each : paths) {
            ok = LoadFileIntoArea(key, each);
            if (!ok) break;
        }
        if (!ok) {
            context->Restore(before);
            loadedSinceBlank_[key] = loadedBefore;
        }
    });
    emit ViewsChanged();
    return ok;
}

bool CUmbrinDoc::ReadAreaByKey(int key, uint32_t first, uint32_t last) {
    CAreaContext* context = FindAreaContext(key);
    if (!context) return false;
    const CAreaContext::Snapshot before = context->TakeSnapshot();
    const bool ok = context->Read(first, last);
    // A read that stops midway has still put chip bytes into the image.
    if (ok || context->TakeSnapshot().bytes != before.bytes) context->SetState(true, false, false);
    return ok;
}

std::string CUmbrinDoc::GetDeviceSection(bool withTabSuffix) const {
    if (device_.empty()) return {};
    return DeviceSection(device_, withTabSuffix ? "Tab" : "");
}

}  // namespace kelmora::gui
