/*
 * Builds a pair of hexadecimal address edits beside a list of the valid ranges, and checks a range
 * against the area. Picking a row copies its two ends into the edits. Reading the edits back as
 * numbers is left to the owning dialog, which then passes the range to Check.
 */
#include "gui/dialogs/address_fields.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QValidator>
#include <utility>

#include "gui/dialogs/number_input.h"

namespace kelmora::gui {
namespace {

class UpperCase : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& text, int& /*position*/) const override {
        // Changes the text in place and accepts whatever was typed, so this enforces case only,
        // not hexadecimal digits.
        text = text.toUpper();
        return Acceptable;
    }
};

QLineEdit* MakeAddressEdit(const char* name, QWidget* parent) {
    constexpr int kAddressDigits = 8;
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(kAddressDigits);
    edit->setValidator(new UpperCase(edit));
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance('W') * (kAddressDigits + 3));
    return edit;
}

QString Hex(uint32_t address) {
    // Pads to six digits without cutting longer addresses: 0x1F gives 00001F, and 0x12345678 keeps
    // all eight, as many as an edit holds.
    return QString::asprintf("%06X", address);
}

}  // namespace

AddressFields::AddressFields(ValidAddresses valid, QWidget* owner)
    : valid_(std::move(valid)),
      form_(new QWidget(owner)),
      start_(MakeAddressEdit("start", form_)),
      end_(MakeAddressEdit("end", form_)),
      list_(new QListWidget(owner)) {
    auto* layout = new QFormLayout(form_);
    layout->setContentsMargins({});
    layout->addRow("Start @ :", start_);
    layout->addRow("End  @ :", end_);

    list_->setFont(start_->font());
    for (const auto& line : valid_.lines) list_->addItem(Hex(line.first) + " - " + Hex(line.last));
    QObject::connect(list_, &QListWidget::itemSelectionChanged, form_, [this] {
        if (list_->selectedItems().isEmpty()) return;
        // Row n of the list is lines[n], because the constructor adds one row per range in order;
        // sorting the list would pick wrong addresses.
        const auto& line = valid_.lines[static_cast<size_t>(list_->row(list_->selectedItems().constFirst()))];
        start_->setText(Hex(line.first));
        end_->setText(Hex(line.last));
    });
}

bool AddressFields::Check(const ValidAddresses::Range& range) const {
    return valid_.isValidRange(range.first, range.last)
        || RefuseInput(start_, "Please check that the specified addresses\nfit in the valid address range.\n");
}

}  // namespace kelmora::gui
