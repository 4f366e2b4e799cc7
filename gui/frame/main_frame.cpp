#include "gui/frame/main_frame.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QSignalBlocker>

#include "engine/include/tessik60.h"
#include "gui/dialogs/about_dialog.h"
#include "gui/dialogs/hard_conf_dialog.h"
#include "gui/dialogs/help_window.h"
#include "gui/dialogs/host_prompts.h"
#include "gui/dialogs/project_sheet.h"
#include "gui/dialogs/properties_dialog.h"
#include "gui/dialogs/search_dialog.h"
#include "gui/frame/device_report.h"
#include "gui/model/document.h"
#include "gui/views/device_views.h"
#include "gui/views/dump_editor.h"
#include "gui/views/dump_style.h"
#include "gui/views/tab_factory.h"
#include "services/include/lumic60.h"

namespace kelmora::gui {
namespace {

using enum CommandId;

constexpr char kProjectFilter[] = "Project (*.kmj)";

/// The configuration dialog as the first page of the project sheet.
class HardConfPage : public ConfigurationPage {
public:
    HardConfPage(const HardwareChoice& preset, bool projectOpen) : dialog_(projectOpen, true) {
        dialog_.Preset(preset);
        dialog_.setWindowFlags(Qt::Widget);
    }

    QWidget* Widget() override { return &dialog_; }
    [[nodiscard]] HardwareChoice Choice() const override { return dialog_.Choice(); }
    bool Confirm() override { return dialog_.Confirm(); }
    void WhenDeviceChanges(std::function<void(const std::string&)> changed) override {
        QObject::connect(&dialog_, &CHardConfDlg::Modified, &dialog_,
                         [this, changed] { changed(dialog_.Choice().device); });
    }
    void WhenDemoConfirms(std::function<void()> confirmed) override {
        QObject::connect(&dialog_, &CHardConfDlg::DemoChosen, &dialog_, confirmed);
    }

private:
    CHardConfDlg dialog_;
};

/// Gives the keyboard to a tab: to the part that its focus goes to, else to the first of its parts that takes keys.
/// A window that is not active yet gives it there once it is.
void FocusView(QWidget& view) {
    QWidget* target = &view;
    if (!view.focusProxy()) {
        for (QWidget* next = view.nextInFocusChain(); view.isAncestorOf(next); next = next->nextInFocusChain()) {
            if (next->focusPolicy() & Qt::TabFocus) {
                target = next;
                break;
            }
        }
    }
    target->setFocus(Qt::OtherFocusReason);
}

/// The parent of a box: the frame once it shows, else none, as before the first configuration.
QWidget* OwnerOf(QWidget* frame) {
    return frame->isVisible() ? frame : nullptr;
}

}  // namespace

CMainFrame::CMainFrame()
    : FrameWindow(DumpFont()),
      tabs_(new QTabWidget),
      search_(new CSearchDlg([this]() -> SearchTarget* { return dynamic_cast<SearchTarget*>(CurrentTab()); }, this)) {
    setObjectName("Kelmora");
    tabs_->setDocumentMode(true);
    setCentralWidget(tabs_);
    resize(1100, 720);
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { UpdateCommands(); });
    connect(&Bars().DeviceCombo(), &QComboBox::activated, this,
            [this] { OnDeviceComboChange(Bars().DeviceCombo().currentText()); });
    DeviceStatusPane().SetReport([this](COutputEditWnd& text) {
        if (document_) WriteDeviceReport(text, *document_, TabViews());
    });
    DefineCommands();
}

CMainFrame::~CMainFrame() {
    ClearTabs();
    if (document_) {
        document_->SetFrame(nullptr);
        document_->SetUser(nullptr);
    }
}

void CMainFrame::SetDocument(CUmbrinDoc& document) {
    document_ = &document;
    document.SetFrame(this);
    document.SetUser(this);
    connect(&document, &CUmbrinDoc::DeviceStatusChanged, this, [this] { RefreshDeviceStatus(); });
    connect(&document, &CUmbrinDoc::TitleChanged, this, [this] { UpdateTitle(); });
    connect(&document, &CUmbrinDoc::ViewsChanged, this, [this] { UpdateAllViews(); });
    connect(&document, &CUmbrinDoc::RecentProjectAdded, this,
            [this](const QString& path) { recentProjects_.Add(path); });
    connect(&document, &CUmbrinDoc::SecureModeEnded, this, [this] {
        openedFromFile_ = false;
        UpdateAllViews();
    });
}

void CMainFrame::DefineCommands() {
    const auto haveDocument = [this] { return document_ != nullptr; };
    const auto projectOpen = [this] { return document_ && document_->IsProjectOpen(); };
    On(
        CommandId::FileNew,
        [this] {
            if (!document_->MayDropContents()) return;
            openedFromFile_ = false;
            document_->OnNewDocument();
            UpdateAllViews();
        },
        haveDocument);
    On(
        CommandId::FileSave,
        [this] {
            document_->DoFileSave();
            RefreshDeviceStatus();
        },
        projectOpen);
    On(
        CommandId::ProjectNew,
        [this] {
            openedFromFile_ = false;
            document_->OnProjectNew();
            UpdateAllViews();
        },
        haveDocument);
    On(
        CommandId::ProjectOpen, [this] { OnProjectOpen(); }, haveDocument);
    On(
        CommandId::ProjectSave,
        [this] {
            document_->DoFileSave();
            RefreshDeviceStatus();
        },
        projectOpen);
    On(
        CommandId::ProjectEdit,
        [this] {
            if (!document_->EditProject()) return;
            openedFromFile_ = false;  // Secure mode waits until the project is opened from its file again.
            UpdateAllViews();
        },
        projectOpen);
    On(
        CommandId::ProjectClose,
        [this] {
            openedFromFile_ = false;
            document_->OnProjectClose();
            UpdateAllViews();
        },
        projectOpen);
    for (int index = 0; index < kRecentCount; ++index) {
        On(
            RecentCommand(RecentProjectFirst, index), [this, index] { OnRecentProject(index); },
            [this, index] { return index < recentProjects_.Paths().size(); });
    }
    On(
        CommandId::EditPreferences, [this] { document_->OnPreferences(); }, haveDocument);
    On(
        CommandId::Configure, [this] { OnConfigure(); }, haveDocument);
    On(
        CommandId::DeviceCombo, [] {}, [this] { return document_ && document_->IsDeviceComboEnabled(); });
    On(
        CommandId::RamExec, [this] { OnRamExec(); }, [this] { return document_ && document_->IsRamExecAvailable(); });

    On(
        CommandId::ReadAll, [this] { RunOnAllTabs(ReadCurrent); }, [this] { return AnyTabHandles(ReadCurrent); });
    On(
        CommandId::VerifyAll, [this] { RunOnAllTabs(VerifyCurrent); }, [this] { return AnyTabHandles(VerifyCurrent); });
    On(
        CommandId::ProgramAll, [this] { OnProgramAll(); }, [this] { return AnyTabHandles(ProgramCurrent); });
    On(
        CommandId::EraseAll, [this] { RunOnAllTabs(EraseAll); },
        [this] { return document_ && document_->IsEraseAllAvailable(); });
    // The sector tabs take it; on any other it shows no check mark.
    On(CommandId::ViewFlashSector, [] {});

    On(CommandId::AppAbout, [this] {
        CAboutDlg(document_ ? document_->GetChoice().hardware : "", document_ ? document_->GetChoice().protocol : "",
                  this)
            .exec();
    });
    On(CommandId::HelpIndex, [this] { ShowHelpIndex(this); });
    On(CommandId::HelpUsing, [this] { ShowUsingHelp(this); });
}

std::vector<CTabView*> CMainFrame::TabViews() const {
    std::vector<CTabView*> views;
    for (int index = 0; index < tabs_->count(); ++index) {
        if (auto* view = qobject_cast<CTabView*>(tabs_->widget(index))) views.push_back(view);
    }
    return views;
}

CTabView* CMainFrame::CurrentTab() const {
    return qobject_cast<CTabView*>(tabs_->currentWidget());
}

bool CMainFrame::ProjectFlag(int flag) const {
    return document_ && document_->IsProjectOpen() && document_->ProjectSettings().GetFlag(flag);
}

bool CMainFrame::IsSecureMode() const {
    return openedFromFile_ && ProjectFlag(CPrjSettings::kSecureMode);
}

CommandRoute CMainFrame::Route() {
    CommandRoute route = FrameWindow::Route();
    if (CTabView* tab = CurrentTab()) route.targets.insert(route.targets.begin(), tab);
    route.secureMode = IsSecureMode();
    return route;
}

void CMainFrame::UpdateCommands() {
    const CTabView* tab = CurrentTab();
    Bars().Update(Route(), tab && tab->HasSectors());
    // In a project with the secure flag the recent files are out of reach, however it was opened.
    Bars().ShowRecent(RecentFileFirst, ProjectFlag(CPrjSettings::kSecureMode) ? nullptr : &recentFiles_);
    Bars().ShowRecent(RecentProjectFirst, &recentProjects_);
    Status().ShowAddress(tab ? tab->AddressText() : QString("@ <Unknown>"));
    Bars().DeviceCombo().setEnabled(document_ && document_->IsDeviceComboEnabled() && !IsSecureMode());
}

bool CMainFrame::ErrorsPopUp() const {
    return buildingTabs_ || (document_ && document_->Defaults().GetFlag(CDefaultSettings::kPopupOnError));
}

void CMainFrame::BeginOperation(bool green) {
    FrameWindow::BeginOperation(green);
}

void CMainFrame::EndOperation() {
    FrameWindow::EndOperation();
    if (IsBusy()) return;
    UpdateCommands();
    // A file that changed during the operation is asked about now.
    if (std::exchange(filesCheckWaits_, false))
        QMetaObject::invokeMethod(
            this, [this] { CheckFilesChanged(); }, Qt::QueuedConnection);
}

void CMainFrame::ClearTabs() {
    while (tabs_->count() > 0) {
        QWidget* view = tabs_->widget(0);
        tabs_->removeTab(0);
        delete view;
    }
}

void CMainFrame::BuildTabs() {
    if (tabs_->count() > 0 || !document_) return;
    buildingTabs_ = true;
    for (const int key : document_->BuildAreas()) {
        CAreaContext* context = document_->GetAreas().FindContext(key);
        CAreaFileList* files = document_->GetAreas().FindFiles(key);
        if (!context || !files) continue;
        std::unique_ptr<CTabView> view =
            CreateTabView(context->GetClassType(), TabBinding{*this, *document_, key, *context, *files});
        if (!view) continue;
        view->LoadSettings(document_->GetStrategy(context->GetName()));
        connect(view.get(), &CTabView::StateChanged, this, [this] { UpdateCommands(); });
        tabs_->addTab(view.release(), QString::fromStdString(context->GetName()));
    }
    document_->PushProtectionsToAreas();
    if (tabs_->count() == 0) return;  // Still building: no status to show.
    buildingTabs_ = false;
    tabs_->setCurrentIndex(0);
    FocusView(*tabs_->widget(0));
    // The first tab was shown while the tabs were being made; its sector bar shows now.
    if (QWidget* first = tabs_->widget(0); first->isVisible()) {
        first->hide();
        first->show();
    }
    UpdateAllViews();
    RefreshDeviceStatus();
}

bool CMainFrame::AnyTabModified() const {
    const std::vector<CTabView*> views = TabViews();
    return std::ranges::any_of(views, [](const CTabView* view) { return view->IsModified(); });
}

void CMainFrame::SaveTabSettings() {
    for (CTabView* view : TabViews()) view->SaveSettings(document_->GetStrategy(view->GetContext().GetName()));
}

bool CMainFrame::WillProgram(int key, uint32_t first, uint32_t last) const {
    for (const CTabView* view : TabViews()) {
        if (view->GetAreaKey() != key) continue;
        if (!view->CanRunOnAllTabs()) return false;
        const auto* sectors = dynamic_cast<const CSectorFlashVw*>(view);
        if (!sectors) return true;
        const std::vector<bool> active = sectors->ActiveSectors();
        const std::vector<CSingleMap>& map = view->GetContext().GetMap();
        for (size_t sector = 0; sector < map.size() && sector < active.size(); ++sector) {
            const bool holdsPart = map[sector].start <= last && first <= map[sector].end;
            if (holdsPart && !active[sector]) return false;
        }
        return true;
    }
    return false;
}

DocumentUser::Answer CMainFrame::Ask(const std::string& text, Question kind) {
    const QString question = QString::fromStdString(text);
    QMessageBox box(kind == Question::YesNoWarning ? QMessageBox::Critical : QMessageBox::Question, "Kelmora", question,
                    QMessageBox::Yes | QMessageBox::No, OwnerOf(this));
    if (kind == Question::YesNoCancel) box.addButton(QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    FitToText(box);
    switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return kind == Question::YesNoCancel ? Answer::Cancel : Answer::No;
    }
}

void CMainFrame::Tell(const std::string& text) {
    QMessageBox box(QMessageBox::Information, "Kelmora", QString::fromStdString(text), QMessageBox::Ok, OwnerOf(this));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<HardwareChoice> CMainFrame::ChooseConfiguration(const HardwareChoice& preset, bool projectOpen) {
    CHardConfDlg dialog(projectOpen, false, OwnerOf(this));
    dialog.Preset(preset);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

std::optional<ProjectEdition> CMainFrame::EditProject(const ProjectEdition& preset) {
    HardConfPage page(preset.configuration, preset.projectOpen);
    return RunProjectSheet(
        preset, page,
        [this](uint32_t first, uint32_t last) { return document_->GetAreas().FindForRange(first, last).has_value(); },
        this);
}

std::optional<Preferences> CMainFrame::EditPreferences(const Preferences& preset) {
    return RunPreferences(preset, this);
}

std::optional<std::string> CMainFrame::ChooseNewProjectPath() {
    QFileDialog dialog(this, "Create New Project", QString(), kProjectFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("kmj");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst()).toStdString();
}

void CMainFrame::RefreshDeviceStatus() {
    if (buildingTabs_) return;
    DeviceStatusPane().PostRefresh();
    if (document_) {
        Status().ShowConfiguration(QString::fromStdString(document_->GetChoice().hardware),
                                   QString::fromStdString(document_->GetDevice()),
                                   QString::fromStdString(document_->GetChoice().protocol));
    }
    RefillDeviceCombo();
    UpdateTitle();
    UpdateCommands();
}

void CMainFrame::UpdateAllViews() {
    for (CTabView* view : TabViews()) view->OnUpdate();
    UpdateCommands();
}

void CMainFrame::AddRecentFile(const std::string& path) {
    recentFiles_.Add(QString::fromStdString(path));
}

std::string CMainFrame::GetRecentFilePath(int index) {
    if (index < 0 || index >= recentFiles_.Paths().size()) return {};
    const QString path = recentFiles_.Paths()[index];
    if (!QFileInfo::exists(path)) {
        QMessageBox::critical(this, "Kelmora", QString("The file %1 could not be found.").arg(path));
        recentFiles_.Remove(path);
        UpdateCommands();
        return {};
    }
    return path.toStdString();
}

void CMainFrame::ShowSearchDialog() {
    search_->Present();
}

QString CMainFrame::TitleText() const {
    if (!document_) return {};
    QString text = document_->IsRomMode() ? "ROM MODE " : "";
    text += document_->IsProjectOpen() ? QString("project [%1]").arg(QString::fromStdString(document_->GetTitle()))
                                       : QString("no project");
    if (document_->IsDemo()) text += " *** DEMO ***";
    return text;
}

void CMainFrame::UpdateTitle() {
    setWindowTitle("Kelmora - " + TitleText());
}

int CMainFrame::RunOnAllTabs(CommandId id) {
    if (!document_) return 0;
    aborted_ = false;
    workDone_ = false;
    for (CTabView* view : TabViews()) {
        if (aborted_) break;
        if (!view->CanRunOnAllTabs()) continue;
        if (id == EraseAll) {
            if (auto* flash = dynamic_cast<CFlashVw*>(view)) flash->EraseWholeArea();
        } else {
            view->Execute(id);
        }
    }
    if (aborted_) {
        LDisplayError("< Operation aborted.");
    } else if (!workDone_) {
        LDisplayWarning("<  Command ignored : a project should contain at least one HEX/S19 file.");
    }
    return 1;
}

bool CMainFrame::AnyTabHandles(CommandId id) const {
    const std::vector<CTabView*> views = TabViews();
    return std::ranges::any_of(views, [id](const CTabView* view) { return view->Handles(id); });
}

void CMainFrame::OnProgramAll() {
    document_->RunProductionCycle([this] { RunOnAllTabs(ProgramCurrent); });
    RefreshDeviceStatus();
}

void CMainFrame::OnConfigure() {
    const auto chosen = ChooseConfiguration(document_->GetChoice(), document_->IsProjectOpen());
    if (!chosen) return;
    // With the same device, the sector selection of each tab stays.
    std::map<std::string, std::vector<bool>> selections;
    for (const CTabView* view : TabViews()) {
        if (const auto* sectors = dynamic_cast<const CSectorFlashVw*>(view))
            selections[view->GetContext().GetName()] = sectors->ActiveSectors();
    }
    const std::string device = document_->GetDevice();
    document_->Configure(*chosen);
    if (document_->GetDevice() == device) {
        for (CTabView* view : TabViews()) {
            const auto kept = selections.find(view->GetContext().GetName());
            if (auto* sectors = dynamic_cast<CSectorFlashVw*>(view); sectors && kept != selections.end())
                sectors->SetActiveSectors(kept->second);
        }
    }
    UpdateAllViews();
    RefreshDeviceStatus();
}

void CMainFrame::RefillDeviceCombo() {
    if (!document_) return;
    if (const auto list = document_->DeviceComboRefill()) {
        QComboBox& combo = Bars().DeviceCombo();
        const QSignalBlocker quiet(combo);
        QStringList entries;
        for (const std::string& entry : list->entries) entries.append(QString::fromStdString(entry));
        const QString selected = entries.value(list->selected);
        entries.sort(Qt::CaseInsensitive);  // The combo is sorted, whatever the order of the device file.
        combo.clear();
        combo.addItems(entries);
        combo.setCurrentIndex(combo.findText(selected));
    }
}

void CMainFrame::OnDeviceComboChange(const QString& text) {
    if (!document_ || text.isEmpty() || text.toStdString() == document_->GetDevice()) return;
    // With a project open the document asks first; a No leaves the device, and the combo shows it again.
    document_->ChangeDevice(text.toStdString());
    if (document_->GetDevice() != text.toStdString()) {
        QComboBox& combo = Bars().DeviceCombo();
        const QSignalBlocker quiet(combo);
        combo.setCurrentIndex(combo.findText(QString::fromStdString(document_->GetDevice())));
    }
    UpdateAllViews();
    RefreshDeviceStatus();
}

bool CMainFrame::OpenProject(const std::string& path) {
    openedFromFile_ = false;
    const bool opened = document_->OpenProject(path);
    AfterProjectOpened(opened, QString::fromStdString(path));
    return opened;
}

void CMainFrame::AfterProjectOpened(bool reloaded, const QString& path) {
    if (reloaded) {
        openedFromFile_ = true;
    } else {
        recentProjects_.Remove(path);
    }
    UpdateAllViews();
    RefreshDeviceStatus();
}

void CMainFrame::OnProjectOpen() {
    if (!document_->MayDropContents()) return;
    const QString path =
        QFileDialog::getOpenFileName(this, "Open", QString(), kProjectFilter, nullptr, QFileDialog::ReadOnly);
    if (path.isEmpty()) return;
    OpenProject(QDir::toNativeSeparators(path).toStdString());
}

void CMainFrame::OnRecentProject(int index) {
    if (index >= recentProjects_.Paths().size() || !document_->MayDropContents()) return;
    OpenProject(recentProjects_.Paths()[index].toStdString());
}

void CMainFrame::OnRamExec() {
    const QString path =
        QFileDialog::getOpenFileName(this, "Execute file in RAM", ramExecFolder_,
                                     QString::fromStdString(GetFileFilter()), nullptr, QFileDialog::ReadOnly);
    if (path.isEmpty()) return;
    const std::string file = QDir::toNativeSeparators(path).toStdString();
    BeginOperation(true);
    ELoadFileExec(file.c_str(), document_->GetDeviceSection(false).c_str());
    RememberFileFilter(file);
    ramExecFolder_ = QFileInfo(path).absolutePath();
    EndOperation();
}

void CMainFrame::CheckFilesChanged() {
    if (IsBusy()) {
        filesCheckWaits_ = true;
        return;
    }
    for (CTabView* view : TabViews()) view->CheckAreaFilesChanged();
    UpdateAllViews();
}

void CMainFrame::changeEvent(QEvent* event) {
    FrameWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMinimized() && document_) {
        // Not from inside the activation: the question box would activate the frame again.
        QMetaObject::invokeMethod(
            this, [this] { CheckFilesChanged(); }, Qt::QueuedConnection);
    }
}

void CMainFrame::showEvent(QShowEvent* event) {
    FrameWindow::showEvent(event);
    // Once the first showing has laid the window out; its default size is too narrow for a large font.
    if (!std::exchange(fittedToDump_, true))
        QMetaObject::invokeMethod(
            this, [this] { FitToDumpLine(); }, Qt::QueuedConnection);
}

void CMainFrame::FitToDumpLine() {
    const QScreen* shown = screen();
    if (!shown || isMaximized() || isFullScreen()) return;
    const QRect room = shown->availableGeometry();
    const QSize border = frameGeometry().size() - size();
    // The default size is for an ordinary screen: on a smaller one the window keeps within it.
    QSize wanted = size().boundedTo(room.size() - border);
    if (const auto* dump = dynamic_cast<const CDumpView*>(CurrentTab())) {
        const int missing = dump->Editor().WholeLineWidth() - dump->Editor().width();
        if (missing > 0) wanted.setWidth(std::min(width() + missing, room.width() - border.width()));
    }
    if (wanted != size()) resize(wanted);
    // What the resizing pushed past the screen's edges comes back.
    const QRect frame = frameGeometry();
    move(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() - frame.width() + 1)),
         std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - frame.height() + 1)));
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (IsBusy()) return event->ignore();
    ECloseComm();
    if (document_ && !document_->MayDropContents()) return event->ignore();
    if (document_) document_->DeleteContents();
    event->accept();
}

}  // namespace kelmora::gui
