#include "gui/views/option_view.h"

#include <QContextMenuEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/model/area_context.h"
#include "gui/model/option_byte.h"
#include "gui/views/area_operations.h"

namespace kelmora::gui {
namespace {

/// The name that the model gives a bit position without a field of its own.
bool IsReservedName(const std::string& name, int bit) {
    return name == "Bit " + std::to_string(bit);
}

COptionContext* OptionContextOf(CAreaContext& context) {
    return dynamic_cast<COptionContext*>(&context);
}

}  // namespace

OptionContextSource::OptionContextSource(COptionContext* context) {
    if (!context) return;
    for (const CNameByte& entry : context->GetNameBytes()) {
        if (entry.byte) bytes_.push_back(entry.byte.get());
    }
}

uint8_t OptionContextSource::GetCurrentValue(size_t byte) const {
    return bytes_.at(byte)->GetCurrentValue();
}

void OptionContextSource::Write(size_t byte, uint8_t value) {
    bytes_.at(byte)->Write(value);
}

std::vector<int> OptionContextSource::FieldBits(size_t byte) const {
    const std::vector<std::string>& names = bytes_.at(byte)->GetBitNames();
    std::vector<int> bits;
    for (int bit = 7; bit >= 0; --bit) {
        if (static_cast<size_t>(bit) < names.size() && !IsReservedName(names[bit], bit)) bits.push_back(bit);
    }
    return bits;
}

std::vector<OptionSource::Field> OptionContextSource::FieldsOf(size_t byte) const {
    const COptionByte& option = *bytes_.at(byte);
    std::vector<Field> fields;
    for (const int bit : FieldBits(byte)) {
        const CBitField* field = option.FieldAt(bit);
        Field shown{option.GetBitNames()[bit], {}, {}};
        if (field) {
            shown.valueNames = field->GetValueNames();
            shown.valueName = field->ValueToName(field->Extract(option.GetCurrentValue()));
        }
        fields.push_back(std::move(shown));
    }
    return fields;
}

void OptionContextSource::SetFieldValue(size_t byte, size_t field, const std::string& valueName) {
    bytes_.at(byte)->SetFieldValueAt(FieldBits(byte).at(field), valueName);
}

COptionView::COptionView(const TabBinding& binding)
    : CTabView(binding,
               []() -> Folders& {
                   // The option tabs share their folders, apart from those of the other tabs.
                   static Folders folders;
                   return folders;
               }()),
      source_(OptionContextOf(binding.context)),
      editor_(new OptionEditor(source_, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editor_);

    const auto changed = [this] {
        Binding().host.RefreshDeviceStatus();
        Binding().host.UpdateAllViews();
    };
    connect(editor_, &OptionEditor::Edited, this, changed);
    for (const CommandId id : {CommandId::ProgramCurrent, CommandId::ReadCurrent, CommandId::VerifyCurrent}) {
        On(id, [this, id] { RunOnWholeArea(id); });
    }
    auto* list = editor_->findChild<QTreeWidget*>();
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& position) {
        // The tab locks its list in secure mode, so the menu follows the commands alone.
        ShowContextMenu(list->viewport()->mapToGlobal(position), false);
    });
    OnUpdate();
}

void COptionView::OnUpdate() {
    const bool locked = Binding().host.IsSecureMode();
    editor_->setEnabled(!locked);
    if (!locked) editor_->ShowData();
}

void COptionView::EndInPlaceEdit() {
    editor_->EndInPlaceEdit();
}

void COptionView::RunOnWholeArea(CommandId id) {
    EndInPlaceEdit();
    TabHost& host = Binding().host;
    CAreaContext* context = &GetContext();
    switch (id) {
        case CommandId::ProgramCurrent:
            RunAreaProgram(host, Binding().document, context, kWholeAreaStart, kWholeAreaEnd);
            break;
        case CommandId::ReadCurrent:
            RunAreaRead(host, Binding().document, Binding().key, context, kWholeAreaStart, kWholeAreaEnd);
            break;
        default: RunAreaVerify(host, context, kWholeAreaStart, kWholeAreaEnd); break;
    }
    OnUpdate();
}

}  // namespace kelmora::gui
