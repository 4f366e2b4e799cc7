#include "gui/dialogs/range_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "gui/dialogs/number_input.h"
#include "gui/dialogs/ok_cancel.h"

namespace kelmora::gui {

CRangeDialog::CRangeDialog(ValidAddresses valid, QWidget* parent) : QDialog(parent), fields_(std::move(valid), this) {
    setWindowTitle("Address range");
    auto* current = new QGroupBox("Current Range");
    (new QVBoxLayout(current))->addWidget(fields_.Form());
    auto* buttons = MakeOkCancel(this);

    QFont bold = font();
    bold.setBold(true);
    for (auto* label : fields_.Form()->findChildren<QLabel*>()) label->setFont(bold);
    buttons->button(QDialogButtonBox::Ok)->setFont(bold);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Valid address ranges are:"));
    layout->addWidget(fields_.List());
    layout->addWidget(current);
    layout->addWidget(buttons);
    setTabOrder(fields_.List(), fields_.Start());
    setTabOrder(fields_.Start(), fields_.End());
    fields_.Start()->setFocus();
}

void CRangeDialog::accept() {
    if (TakeAddress(fields_.Start(), "a starting", range_.first) && TakeAddress(fields_.End(), "an ending", range_.last)
        && fields_.Check(range_)) {
        QDialog::accept();
    }
}

bool CRangeDialog::TakeAddress(QLineEdit* field, const char* what, uint32_t& address) {
    bool isNumber = false;
    address = field->text().toUInt(&isNumber, 16);
    return isNumber
        || RefuseInput(field,
                       QString("Please specify %1 address.\nThe input should be an hexadecimal number.").arg(what));
}

}  // namespace kelmora::gui
