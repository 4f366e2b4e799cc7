#pragma once

#include <QDialog>
#include <optional>

#include "gui/dialogs/address_fields.h"

class QRadioButton;

namespace kelmora::gui {

class ByteField;

/// Asks for a pattern of bytes and for the addresses to fill with it.
class CFillDlg : public QDialog {
    Q_OBJECT

public:
    CFillDlg(ValidAddresses valid, QWidget* parent);

    /// After OK, 1 to 16 bytes.
    [[nodiscard]] const std::vector<uint8_t>& Pattern() const { return pattern_; }
    /// After OK, a valid range of the area, or nothing for the whole address space.
    [[nodiscard]] std::optional<ValidAddresses::Range> Subrange() const { return subrange_; }

    void accept() override;

private:
    bool TakePattern();
    bool TakeSubrange();

    ByteField* patternField_;
    QRadioButton* whole_;
    AddressFields fields_;
    std::vector<uint8_t> pattern_;
    std::optional<ValidAddresses::Range> subrange_;
};

}  // namespace kelmora::gui
