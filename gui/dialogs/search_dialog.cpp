#include "gui/dialogs/search_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "gui/dialogs/byte_field.h"
#include "gui/dialogs/number_input.h"

namespace kelmora::gui {
namespace {

constexpr int kMaxPatternLength = 5;

bool AskToRestart(QWidget* parent) {
    return QMessageBox::question(parent, QCoreApplication::applicationName(),
                                 "No match found. Do you want to restart search from beginning ?")
        == QMessageBox::Yes;
}

}  // namespace

CSearchDlg::CSearchDlg(std::function<SearchTarget*()> activeTarget, QWidget* parent)
    : QDialog(parent),
      activeTarget_(std::move(activeTarget)),
      hexMode_(new QRadioButton("Enter bytes in hexadecimal :")),
      field_(new ByteField(kMaxPatternLength)),
      example_(new QLabel) {
    setWindowTitle("Search bytes");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    auto* findNext = buttons->addButton("Find next", QDialogButtonBox::AcceptRole);

    auto* layout = new QFormLayout(this);
    layout->addRow(hexMode_);
    layout->addRow(new QRadioButton("Enter bytes in ASCII"));
    layout->addRow("Find what:", field_);
    layout->addRow(QString(), example_);
    layout->addRow(buttons);
    findNext->setDefault(true);

    connect(buttons, &QDialogButtonBox::accepted, this, &CSearchDlg::FindNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(hexMode_, &QRadioButton::toggled, this, &CSearchDlg::SetHexMode);
    hexMode_->setChecked(true);
}

void CSearchDlg::Present() {
    show();
    raise();
    activateWindow();
    // An operation disables the frame and with it this hidden dialog, which then loses its focus for good: the
    // field takes it back each time, or the keys typed next would go nowhere.
    field_->setFocus(Qt::ActiveWindowFocusReason);
    field_->selectAll();
}

void CSearchDlg::SetHexMode(bool hex) {
    field_->clear();
    // Text has no mask, because a mask drops the blanks inside it.
    field_->setInputMask(hex ? ByteField::MaskFor(kMaxPatternLength) : QString());
    if (!hex) field_->setMaxLength(kMaxPatternLength);
    field_->clear();
    field_->setFocus();
    example_->setText(hex ? "(for instance : 1F CA 0A 05 )" : "(for instance : Hello]");
}

void CSearchDlg::FindNext() {
    SearchTarget* target = activeTarget_();
    if (!target) return;
    const auto pattern = TakePattern();
    if (pattern.empty()) return;

    const uint32_t first = target->GetFirstAddress();
    const uint32_t caret = target->CaretAddress();
    const uint32_t start = caret < target->GetLastAddress() ? caret + 1 : first;
    auto found = target->Search(pattern, start);
    if (!found && start != first && AskToRestart(this)) found = target->Search(pattern, first);
    if (found) return target->ShowMatch(*found);
    QMessageBox::critical(this, QCoreApplication::applicationName(), "Cannot find specified pattern.");
}

std::vector<uint8_t> CSearchDlg::TakePattern() {
    std::vector<uint8_t> pattern;
    QString reason = "A searched pattern must be entered";
    if (hexMode_->isChecked()) {
        pattern = field_->Bytes(reason);
    } else {
        const QByteArray text = field_->text().toLatin1();
        pattern.assign(text.begin(), text.end());
        while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
    }
    if (pattern.empty()) RefuseInput(field_, reason);
    return pattern;
}

}  // namespace kelmora::gui
