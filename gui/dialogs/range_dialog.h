#pragma once

#include <QDialog>

#include "gui/dialogs/address_fields.h"

namespace kelmora::gui {

/// Asks for the address range of a device operation.
class CRangeDialog : public QDialog {
    Q_OBJECT

public:
    CRangeDialog(ValidAddresses valid, QWidget* parent);

    /// After OK, a valid range of the area.
    [[nodiscard]] ValidAddresses::Range Range() const { return range_; }

    void accept() override;

private:
    bool TakeAddress(QLineEdit* field, const char* what, uint32_t& address);

    AddressFields fields_;
    ValidAddresses::Range range_;
};

}  // namespace kelmora::gui
