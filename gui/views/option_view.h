#pragma once

#include "gui/views/option_editor.h"
#include "gui/views/tab_view.h"

namespace kelmora::gui {

class COptionByte;
class COptionContext;

/// The option bytes of an area as the editor sees them: each row is one field at one bit position of one byte, so
/// that names which bytes or fields share cannot lead a row to another field.
class OptionContextSource : public OptionSource {
public:
    explicit OptionContextSource(COptionContext* context);

    [[nodiscard]] size_t ByteCount() const override { return bytes_.size(); }
    [[nodiscard]] uint8_t GetCurrentValue(size_t byte) const override;
    void Write(size_t byte, uint8_t value) override;
    [[nodiscard]] std::vector<Field> FieldsOf(size_t byte) const override;
    void SetFieldValue(size_t byte, size_t field, const std::string& valueName) override;

private:
    /// The bit positions that carry a field, from bit 7 down.
    [[nodiscard]] std::vector<int> FieldBits(size_t byte) const;

    std::vector<COptionByte*> bytes_;
};

/// The tab of an option-byte area: a value chooser for each field and all bytes in hexadecimal.
class COptionView : public CTabView {
    Q_OBJECT

public:
    explicit COptionView(const TabBinding& binding);

    /// Shows the bytes again, unless secure mode keeps the tab as it is and locked.
    void OnUpdate() override;

protected:
    void EndInPlaceEdit() override;

private:
    void RunOnWholeArea(CommandId id);

    OptionContextSource source_;
    OptionEditor* editor_;
};

}  // namespace kelmora::gui
