#include "gui/views/option_editor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/dialogs/byte_field.h"
#include "gui/views/value_list.h"

namespace kelmora::gui {

OptionEditor::OptionEditor(OptionSource& options, QWidget* parent)
    : QWidget(parent),
      options_(options),
      hexField_(new ByteField(static_cast<int>(options.ByteCount()), this)),
      list_(new CValueListCtrl(this)) {
    auto* valueLine = new QHBoxLayout;
    valueLine->addWidget(new QLabel("Value : "));
    valueLine->addWidget(hexField_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(valueLine);
    layout->addWidget(list_);

    BuildRows();
    ShowData();
    hexField_->installEventFilter(this);
    connect(hexField_, &QLineEdit::textEdited, this, &OptionEditor::ApplyTypedBytes);
    connect(list_, &CValueListCtrl::ValueChosen, this, &OptionEditor::ApplyChosenValue);
    connect(list_, &CValueListCtrl::NavigationLeft, this, [this] {
        hexField_->setFocus();
        hexField_->selectAll();
    });
}

void OptionEditor::ShowData() {
    for (const Place& place : places_) {
        list_->SetValue(place.row, QString::fromStdString(options_.FieldsOf(place.byte)[place.field].valueName));
    }
    QStringList groups;
    for (size_t byte = 0; byte < options_.ByteCount(); ++byte) {
        groups << QString::asprintf("%02X", options_.GetCurrentValue(byte));
    }
    const int position = hexField_->cursorPosition();
    hexField_->setText(groups.join(' '));
    hexField_->setCursorPosition(position);
}

void OptionEditor::EndInPlaceEdit() {
    list_->EndInPlaceEdit();
}

bool OptionEditor::eventFilter(QObject* watched, QEvent* event) {
    // Typing over a selection would empty it and be refused; it starts at the selection's first digit instead.
    if (event->type() == QEvent::KeyPress && hexField_->hasSelectedText()) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && text[0].isLetterOrNumber()) hexField_->setCursorPosition(hexField_->selectionStart());
    }
    return QWidget::eventFilter(watched, event);
}

void OptionEditor::BuildRows() {
    for (size_t byte = 0; byte < options_.ByteCount(); ++byte) {
        const auto fields = options_.FieldsOf(byte);
        for (size_t field = 0; field < fields.size(); ++field) {
            QStringList values;
            for (const auto& name : fields[field].valueNames) values << QString::fromStdString(name);
            if (values.size() < 2) continue;
            places_.push_back({list_->AddRow(QString::fromStdString(fields[field].name), values), byte, field});
        }
        list_->AddSeparator();
    }
}

void OptionEditor::ApplyChosenValue(int row, const QString& valueName) {
    // Disabling the editor takes the focus from the chooser, which commits what it shows.
    if (isEnabled()) {
        const Place& place = *std::ranges::find(places_, row, &Place::row);
        options_.SetFieldValue(place.byte, place.field, valueName.toStdString());
        emit Edited();
    }
    ShowData();
}

void OptionEditor::ApplyTypedBytes() {
    QString reason;
    const auto bytes = hexField_->Bytes(reason);
    // Without every group, the later bytes would land on the wrong option bytes.
    const bool complete = bytes.size() == options_.ByteCount()
        && std::ranges::all_of(hexField_->Groups(), [](const QString& group) { return group.size() == 2; });
    if (complete) {
        for (size_t byte = 0; byte < bytes.size(); ++byte) options_.Write(byte, bytes[byte]);
        emit Edited();
    } else {
        QApplication::beep();
    }
    ShowData();
}

}  // namespace kelmora::gui
