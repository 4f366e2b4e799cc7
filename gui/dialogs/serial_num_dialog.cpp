#include "gui/dialogs/serial_num_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <utility>

#include "gui/dialogs/number_input.h"

namespace kelmora::gui {
namespace {

constexpr int kLongestLength = 8;

/// Hexadecimal digits after an optional "0x", up to the first other character; zero when there are none.
uint64_t LeadingHex(QString text) {
    text = text.trimmed();
    if (text.startsWith("0x", Qt::CaseInsensitive)) text.remove(0, 2);
    qsizetype digits = 0;
    while (digits < text.size() && digits < 16 && QStringLiteral("0123456789abcdefABCDEF").contains(text[digits])) {
        ++digits;
    }
    return text.left(digits).toULongLong(nullptr, 16);
}

QLineEdit* Edit(const QString& allowed, int longest) {
    auto* edit = new QLineEdit;
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(allowed), edit));
    edit->setMaxLength(longest);
    return edit;
}

/// With numbering off the project holds no numbering values, and the page starts from its own.
SerialNumbering Shown(const SerialNumbering& preset) {
    return preset.enabled ? preset : SerialNumbering{.enabled = false, .start = 0, .length = 1, .base = 0, .step = 1};
}

}  // namespace

CSerialNumDlg::CSerialNumDlg(const SerialNumbering& preset, RangeCheck fits, QWidget* parent)
    : QWidget(parent),
      serial_(Shown(preset)),
      fits_(std::move(fits)),
      enabled_(new QCheckBox("Enable Serial Numbering")),
      start_(Edit("(0[xX])?[0-9a-fA-F]*", 10)),
      length_(new QComboBox),
      range_(new QLabel("From 000000 to 000000")),
      hexBase_(Edit("[0-9a-fA-F]*", 16)),
      decimalBase_(Edit("[0-9]*", 20)),
      step_(Edit("[0-9]*", 10)),
      endianness_(new QComboBox) {
    for (int length = 1; length <= kLongestLength; ++length) length_->addItem(QString::number(length));
    endianness_->addItems({"Big Endian", "Little Endian"});
    // Upper case as it is typed, as the addresses and values are shown everywhere else.
    for (QLineEdit* edit : {start_, hexBase_}) {
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            if (text == text.toUpper()) return;
            const int cursor = edit->cursorPosition();
            edit->setText(text.toUpper().replace("0X", "0x"));
            edit->setCursorPosition(cursor);
        });
    }

    auto* where = new QGroupBox("Where");
    auto* whereForm = new QFormLayout(where);
    whereForm->addRow("Start Address (Hex):", start_);
    whereForm->addRow("Length (in byte):", length_);
    whereForm->addRow(range_);
    auto* what = new QGroupBox("What");
    auto* whatForm = new QFormLayout(what);
    whatForm->addRow("Base Value (Hex):", hexBase_);
    whatForm->addRow("<=>", new QWidget);
    whatForm->addRow("Base Value (Dec):", decimalBase_);
    whatForm->addRow("Step (Dec):", step_);
    whatForm->addRow("Endianness:", endianness_);
    auto* groups = new QHBoxLayout;
    groups->addWidget(where, 1);
    groups->addWidget(what, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(enabled_);
    layout->addLayout(groups);
    layout->addStretch();
    const int digitsWide = fontMetrics().horizontalAdvance(QString(22, '0'));
    for (QLineEdit* edit : {start_, hexBase_, decimalBase_, step_}) edit->setMinimumWidth(digitsWide);

    enabled_->setChecked(serial_.enabled);
    start_->setText(QString::asprintf("0x%x", serial_.start).toUpper().replace("0X", "0x"));
    step_->setText(QString::number(serial_.step));
    hexBase_->setText(QString::number(serial_.base, 16).toUpper());
    decimalBase_->setText(QString::number(serial_.base));
    length_->setCurrentIndex(serial_.length >= 1 && serial_.length <= kLongestLength ? int(serial_.length) - 1 : 0);
    serial_.length = static_cast<uint32_t>(length_->currentIndex() + 1);
    endianness_->setCurrentIndex(serial_.littleEndian ? 1 : 0);
    Enable(serial_.enabled);
    CheckRange();

    connect(enabled_, &QCheckBox::toggled, this, &CSerialNumDlg::Enable);
    connect(start_, &QLineEdit::textChanged, this, [this](const QString& text) {
        serial_.start = static_cast<uint32_t>(LeadingHex(text));
        CheckRange();
    });
    connect(length_, &QComboBox::currentIndexChanged, this, [this](int index) {
        serial_.length = index >= 0 && index < kLongestLength ? static_cast<uint32_t>(index + 1) : 1;
        CheckRange();
    });
    // Only what the user types drives the other field, so the two never echo each other.
    connect(hexBase_, &QLineEdit::textEdited, this, &CSerialNumDlg::TakeHexBase);
    connect(decimalBase_, &QLineEdit::textEdited, this, &CSerialNumDlg::TakeDecimalBase);
    connect(endianness_, &QComboBox::currentIndexChanged, this,
            [this](int index) { serial_.littleEndian = index == 1; });
}

bool CSerialNumDlg::CanLeave() {
    if (serial_.enabled && !rangeValid_) {
        QMessageBox::critical(window(), QString(),
                              "Please check that the specified addresses\nfit in the valid address range.\n");
        start_->setFocus();
        return false;
    }
    bool isNumber = false;
    const uint32_t step = step_->text().toUInt(&isNumber);
    if (!isNumber) return RefuseInput(step_, "Please enter an integer.");
    serial_.step = step;
    return true;
}

void CSerialNumDlg::Enable(bool on) {
    serial_.enabled = on;
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control != enabled_) control->setEnabled(on);
    }
}

void CSerialNumDlg::CheckRange() {
    const uint64_t last = uint64_t{serial_.start} + serial_.length - 1;
    rangeValid_ = last <= UINT32_MAX && fits_ && fits_(serial_.start, static_cast<uint32_t>(last));
    range_->setText(rangeValid_ ? QString::asprintf("[0x%6.6X - 0x%6.6X]", serial_.start, static_cast<uint32_t>(last))
                                : QString("Invalid range"));
}

void CSerialNumDlg::TakeHexBase(const QString& text) {
    bool isNumber = false;
    const uint64_t value = text.toULongLong(&isNumber, 16);
    if (isNumber || text.isEmpty()) serial_.base = isNumber ? value : 0;
    decimalBase_->setText(QString::number(serial_.base));
}

void CSerialNumDlg::TakeDecimalBase(const QString& text) {
    bool isNumber = false;
    const uint64_t value = text.toULongLong(&isNumber, 10);
    if (isNumber || text.isEmpty()) serial_.base = isNumber ? value : 0;
    hexBase_->setText(QString::number(serial_.base, 16).toUpper());
}

}  // namespace kelmora::gui
