#include "gui/views/tab_view.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

#include "gui/model/document.h"
#include "gui/views/area_operations.h"
#include "platform/text.h"
#include "services/include/lumic60.h"

namespace kelmora::gui {
namespace {

using enum CommandId;

struct ContextItem {
    CommandId id;
    const char* text;  ///< None for a separator.
};

constexpr ContextItem kContextMenu[] = {
    {AreaFileOpen, "&Open..."},
    {EditInsert, "&Insert..."},
    {{}, nullptr},
    {AreaFileSave, "Save"},
    {AreaFileSaveAs, "Save As..."},
    {{}, nullptr},
    {EditGoTo, "Go to..."},
    {EditSearch, "Hex search..."},
    {EditFillArea, "Fill Area..."},
    {{}, nullptr},
    {ReadCurrent, "Read current"},
    {ReadRange, "Read range"},
    {{}, nullptr},
    {ProgramCurrent, "Program current"},
    {ProgramRange, "Program range"},
    {{}, nullptr},
    {EraseCurrent, "Erase Current"},
    {{}, nullptr},
    {VerifyCurrent, "Verify current"},
    {VerifyRange, "Verify range"},
    {{}, nullptr},
    {BlankCheckCurrent, "Blank check current"},
};

bool Ask(QWidget* parent, const QString& question) {
    return QMessageBox::question(parent, "Kelmora", question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

/// The folder of a chosen file, for the next dialog of its kind.
QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

}  // namespace

CTabView::CTabView(const TabBinding& binding, Folders& folders) : binding_(binding), folders_(folders) {
    On(AreaFileOpen, [this] { OpenFile(); });
    On(AreaFileSave, [this] { SaveFile(); });
    On(AreaFileSaveAs, [this] { SaveFileAs(); });
    for (int index = 0; index < kRecentCount; ++index) {
        On(RecentCommand(RecentFileFirst, index), [this, index] { OpenRecentFile(index); });
    }
}

bool CTabView::CanRunOnAllTabs() const {
    return !binding_.document.IsProjectOpen() || binding_.files.GetCount() > 0;
}

QString CTabView::AddressText() const {
    return "@ <Unknown>";
}

bool CTabView::SetByte(uint32_t address, uint8_t value) {
    if (!binding_.context.GetImage()) {
        LDisplayError("Internal Error : data should be read prior to any write operation");
        return false;
    }
    return binding_.context.SetByte(address, value);
}

void CTabView::CheckAreaFilesChanged() {
    const std::vector<std::string> paths = binding_.files.GetPaths();  // A reload may change the list.
    for (const std::string& path : paths) {
        if (askingToReload_ || !binding_.files.IsChangedOnDisk(path)) continue;
        askingToReload_ = true;
        const bool reload =
            Ask(this,
                QString("Another application has modified the file %1\n This file is currently "
                        "used in the %2 area.\n Do you want to reload it ?")
                    .arg(QString::fromStdString(path), QString::fromStdString(binding_.context.GetName())));
        if (reload) {
            binding_.document.ReloadChangedFile(binding_.key, path);
            binding_.host.UpdateAllViews();
            binding_.host.RefreshDeviceStatus();
        } else {
            binding_.files.RefreshTime(path);  // So that the same change is not asked about again.
        }
        askingToReload_ = false;
    }
}

bool CTabView::ClearBeforeLoading() const {
    return binding_.document.Defaults().GetFlag(CDefaultSettings::kClearMemoryBeforeLoading);
}

void CTabView::Load(const std::string& path, bool clearFirst) {
    EndInPlaceEdit();
    RunAreaLoad(binding_.host, binding_.document, binding_.key, &binding_.context, path, clearFirst);
}

void CTabView::OpenFile() {
    const QString path = QFileDialog::getOpenFileName(
        this, "Open", folders_.open, QString::fromStdString(GetFileFilter()), nullptr, QFileDialog::ReadOnly);
    if (path.isEmpty()) return;
    folders_.open = FolderOf(path);
    Load(QDir::toNativeSeparators(path).toStdString(), ClearBeforeLoading());
}

void CTabView::OpenRecentFile(int index) {
    const std::string path = binding_.host.GetRecentFilePath(index);
    if (!path.empty()) Load(path, ClearBeforeLoading());
}

void CTabView::LoadDroppedFiles(const QStringList& paths) {
    if (binding_.host.IsSecureMode()) return;
    // The area is made blank once, before the first file.
    bool clear = ClearBeforeLoading();
    for (const QString& path : paths) {
        Load(path.toStdString(), std::exchange(clear, false));
    }
}

void CTabView::SaveFileAs() {
    EndInPlaceEdit();
    QFileDialog dialog(this, "Save As", folders_.saveAs, QString::fromStdString(GetFileFilter()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("hex");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    folders_.saveAs = FolderOf(path);
    RunAreaSave(binding_.host, &binding_.context, &binding_.files, QDir::toNativeSeparators(path).toStdString());
}

void CTabView::SaveFile() {
    EndInPlaceEdit();
    const std::vector<std::string>& paths = binding_.files.GetPaths();
    if (paths.empty()) return SaveFileAs();
    const std::string path = paths.back();
    if (paths.size() > 1
        && !Ask(this,
                QString::fromStdString(
                    Format("More than one files have been loaded in this area. Use last file %s ?", path.c_str())))) {
        return;
    }
    RunAreaSave(binding_.host, &binding_.context, &binding_.files, path);
}

void CTabView::ShowContextMenu(const QPoint& screenPosition, bool lockedBySecureFlag) {
    CUmbrinDoc& document = binding_.document;
    const bool allDisabled =
        lockedBySecureFlag && document.IsProjectOpen() && document.ProjectSettings().GetFlag(CPrjSettings::kSecureMode);
    QMenu menu(this);
    for (const ContextItem& item : kContextMenu) {
        if (!item.text) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.text);
        action->setData(static_cast<int>(item.id));
        action->setEnabled(!allDisabled && IsEnabled(item.id));
    }
    if (const QAction* chosen = menu.exec(screenPosition)) Execute(static_cast<CommandId>(chosen->data().toInt()));
}

}  // namespace kelmora::gui
