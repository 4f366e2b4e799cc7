/*
 * Asks for a fill pattern and an area, and closes with OK only when both can be read. accept
 * parses the pattern first, then the addresses if a subrange is chosen, and stops at the first
 * input it refuses. The results are members rewritten by each attempt, so they count only after
 * OK.
 */
#include "gui/dialogs/fill_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <utility>

#include "gui/dialogs/byte_field.h"
#include "gui/dialogs/number_input.h"
#include "gui/dialogs/ok_cancel.h"

namespace kelmora::gui {
namespace {

constexpr int kMaxPatternLength = 16;

bool TakeAddress(QLineEdit* field, const char* complaint, uint32_t& address) {
    QString reason;
    const auto number = CheckNumberInput(field->text(), sizeof address, 16, reason);
    address = number.value_or(0);
    return number || RefuseInput(field, complaint + reason);
}

}  // namespace

CFillDlg::CFillDlg(ValidAddresses valid, QWidget* parent)
    : QDialog(parent),
      patternField_(new ByteField(kMaxPatternLength, this)),
      whole_(new QRadioButton("Whole address space", this)),
      fields_(std::move(valid), this) {
    setWindowTitle("Choose area & value");
    auto* subrange = new QRadioButton("Subrange :");
    auto* area = new QGroupBox("Fill Area");
    auto* grid = new QGridLayout(area);
    // The group box's layout makes both radio buttons its children, and as siblings they exclude
    // each other.
    grid->addWidget(whole_, 0, 0);
    grid->addWidget(subrange, 1, 0);
    grid->addWidget(fields_.Form(), 2, 0, Qt::AlignTop);
    grid->addWidget(new QLabel("Valid ranges are:"), 0, 1);
    grid->addWidget(fields_.List(), 1, 1, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Fill with (16 bytes max):"));
    layout->addWidget(patternField_);
    layout->addWidget(area);
    layout->addWidget(MakeOkCancel(this));

    connect(whole_, &QRadioButton::toggled, fields_.Form(), &QWidget::setDisabled);
    connect(whole_, &QRadioButton::toggled, fields_.List(), &QWidget::setDisabled);
    // Checked only after the connections, so that toggled disables the address widgets from the
    // start.
    whole_->setChecked(true);
    patternField_->setObjectName("pattern");
    patternField_->setFocus();
}

void CFillDlg::accept() {
    if (TakePattern() && TakeSubrange()) QDialog::accept();
}

bool CFillDlg::TakePattern() {
    QString reason;
    pattern_ = patternField_->Bytes(reason);
    return !pattern_.empty() || RefuseInput(patternField_, "Bad fill value.\n" + reason);
}

bool CFillDlg::TakeSubrange() {
    // Drops the range of an earlier refused attempt, so that choosing the whole address space
    // leaves no value.
    subrange_.reset();
    if (whole_->isChecked()) return true;
    auto& range = subrange_.emplace();
    // Both ends are parsed before the range is checked, since Check needs the pair.
    return TakeAddress(fields_.Start(), "Bad start value.\n", range.first)
        && TakeAddress(fields_.End(), "Bad end value.\n", range.last) && fields_.Check(range);
}

}  // namespace kelmora::gui
