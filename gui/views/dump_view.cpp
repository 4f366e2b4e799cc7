#include "gui/views/dump_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QVBoxLayout>

#include "gui/dialogs/fill_dialog.h"
#include "gui/dialogs/jump_dialog.h"
#include "gui/dialogs/range_dialog.h"
#include "gui/model/document.h"
#include "gui/views/area_operations.h"
#include "gui/views/dump_editor.h"
#include "gui/views/dump_line_format.h"
#include "platform/text.h"
#include "services/include/lumic60.h"

namespace kelmora::gui {
namespace {

using enum CommandId;

CTabView::Folders dumpFolders;  // Shared by every dump tab.

}  // namespace

CDumpView::CDumpView(const TabBinding& binding) : CTabView(binding, dumpFolders) {
    editor_ = new DumpEditor(*this, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    setFocusProxy(editor_);
    setAcceptDrops(true);
    connect(editor_, &DumpEditor::CaretMoved, this, &CTabView::StateChanged);
    connect(editor_, &DumpEditor::Edited, this, [this] { Binding().host.RefreshDeviceStatus(); });

    CAreaContext& context = GetContext();
    TabHost& host = Binding().host;
    On(EditCopy, [this] { CopyAll(); });
    On(EditGoTo, [this] { GoTo(); });
    On(EditSearch, [&host] { host.ShowSearchDialog(); });
    On(EditFillArea, [this] { Fill(); });
    On(CommandId::ReadCurrent, [this] { ReadCurrent(); });
    On(CommandId::ProgramCurrent, [this] { ProgramCurrent(); });
    On(CommandId::VerifyCurrent, [this] { VerifyCurrent(); });
    On(
        ReadRange,
        [this] {
            if (const auto range = AskRange())
                RunAreaRead(Binding().host, Binding().document, Binding().key, &GetContext(), range->first,
                            range->last);
        },
        [&context] { return context.GetReadRange() != 0; });
    On(
        ProgramRange,
        [this] {
            if (const auto range = AskRange())
                RunAreaProgram(Binding().host, Binding().document, &GetContext(), range->first, range->last);
        },
        [&context] { return context.GetProgRange() != 0; });
    On(
        VerifyRange,
        [this] {
            if (const auto range = AskRange()) RunAreaVerify(Binding().host, &GetContext(), range->first, range->last);
        },
        [&context] { return context.GetVerifRange() != 0; });
}

void CDumpView::OnUpdate() {
    editor_->viewport()->update();
}

QString CDumpView::AddressText() const {
    const auto address = editor_->AddressUnderCaret();
    return address ? DumpEditor::AddressLabel(*address) : CTabView::AddressText();
}

uint32_t CDumpView::GetFirstAddress() const {
    return GetContext().GetFirstAddress();
}

uint32_t CDumpView::GetLastAddress() const {
    return GetContext().GetLastAddress();
}

bool CDumpView::IsValidRange(uint32_t first, uint32_t last) const {
    return GetContext().IsValidRange(first, last);
}

bool CDumpView::IsProtectedInRange(uint32_t first, uint32_t last) const {
    return GetContext().IsProtectedInRange(first, last);
}

uint8_t CDumpView::GetByte(uint32_t address) const {
    return GetContext().GetByte(address);
}

bool CDumpView::SetByte(uint32_t address, uint8_t value) {
    return !Binding().host.IsSecureMode() && CTabView::SetByte(address, value);
}

uint32_t CDumpView::CaretAddress() const {
    return editor_->CaretAddress();
}

std::optional<uint32_t> CDumpView::Search(std::span<const uint8_t> pattern, uint32_t from) const {
    return GetContext().Search(pattern, from);
}

void CDumpView::ShowMatch(uint32_t address) {
    editor_->setFocus();
    editor_->GoToAddress(address, false);
}

void CDumpView::ReadCurrent() {
    RunAreaRead(Binding().host, Binding().document, Binding().key, &GetContext(), kWholeAreaStart, kWholeAreaEnd);
}

void CDumpView::ProgramCurrent() {
    RunAreaProgram(Binding().host, Binding().document, &GetContext(), kWholeAreaStart, kWholeAreaEnd);
}

void CDumpView::VerifyCurrent() {
    RunAreaVerify(Binding().host, &GetContext(), kWholeAreaStart, kWholeAreaEnd);
}

ValidAddresses CDumpView::Valid() const {
    ValidAddresses valid;
    for (const CSingleMap& line : GetContext().GetMap()) valid.lines.push_back({line.start, line.end});
    valid.isValidRange = [&context = GetContext()](uint32_t first, uint32_t last) {
        return context.IsValidRange(first, last);
    };
    return valid;
}

std::optional<ValidAddresses::Range> CDumpView::AskRange() {
    CRangeDialog dialog(Valid(), this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Range();
}

void CDumpView::CopyAll() {
    const DumpLines& lines = editor_->Lines();
    const long size = GetLastAddress() == 0 ? 256 : lines.Count() * (CDumpLineFormat::kColumnCount + 2) + 1;
    LDisplayMessage(Format("Copying %ld bytes to the ClipBoard...", size).c_str());
    const bool hasImage = GetContext().GetImage() != nullptr;
    QApplication::clipboard()->setText(hasImage ? QString::fromLatin1(lines.BuildText())
                                                : QString("Area does not exist for that chip."));
    LDisplayMessage(Format("%ld bytes copied.", size).c_str());
}

void CDumpView::GoTo() {
    CAreaContext& context = GetContext();
    CJumpDlg dialog(
        CaretAddress(), [&context](uint32_t address) { return context.IsValidAddress(address); }, this);
    if (dialog.exec() != QDialog::Accepted) return;
    editor_->setFocus();
    editor_->GoToAddress(dialog.Address(), !dialog.InHexArea());
}

void CDumpView::Fill() {
    CFillDlg dialog(Valid(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    FillRange(dialog.Subrange().value_or(ValidAddresses::Range{GetFirstAddress(), GetLastAddress()}), dialog.Pattern());
}

void CDumpView::FillRange(const ValidAddresses::Range& range, std::span<const uint8_t> pattern) {
    if (pattern.empty()) return;
    // The first write tells the user when the area has no image yet; the rest go straight to the area.
    if (CTabView::SetByte(range.first, pattern[0])) {
        size_t next = 1 % pattern.size();
        for (uint32_t address = range.first; address != range.last;) {
            GetContext().SetByte(++address, pattern[next]);
            next = (next + 1) % pattern.size();
        }
    }
    Binding().host.UpdateAllViews();
    Binding().host.RefreshDeviceStatus();
}

void CDumpView::contextMenuEvent(QContextMenuEvent* event) {
    ShowContextMenu(event->globalPos());
}

void CDumpView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && !Binding().host.IsSecureMode()) event->acceptProposedAction();
}

void CDumpView::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    }
    event->acceptProposedAction();
    LoadDroppedFiles(paths);
}

}  // namespace kelmora::gui
