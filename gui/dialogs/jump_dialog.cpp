#include "gui/dialogs/jump_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <utility>

#include "gui/dialogs/number_input.h"
#include "gui/dialogs/ok_cancel.h"

namespace kelmora::gui {

CJumpDlg::CJumpDlg(uint32_t address, std::function<bool(uint32_t)> isValidAddress, QWidget* parent)
    : QDialog(parent),
      address_(address),
      isValidAddress_(std::move(isValidAddress)),
      field_(new QLineEdit(QString::number(address, 16), this)),
      inHex_(new QRadioButton("Set cursor in HEXA area")) {
    setWindowTitle("Choose Address");
    auto* where = new QGroupBox("When Jumping:");
    auto* choices = new QVBoxLayout(where);
    choices->addWidget(inHex_);
    choices->addWidget(new QRadioButton("Set cursor in ASCII area"));
    inHex_->setChecked(true);

    auto* layout = new QFormLayout(this);
    layout->addRow(new QLabel("Type in the address you want to jump to:"));
    layout->addRow("Jump to:", field_);
    layout->addRow(where);
    layout->addRow(MakeOkCancel(this));
    field_->selectAll();
    field_->setFocus();
}

bool CJumpDlg::InHexArea() const {
    return inHex_->isChecked();
}

void CJumpDlg::accept() {
    bool isNumber = false;
    address_ = field_->text().toUInt(&isNumber, 16);
    if (isNumber && isValidAddress_(address_)) return QDialog::accept();
    RefuseInput(field_, "Please check that the specified address\nfits in the valid address ranges\n");
}

}  // namespace kelmora::gui
