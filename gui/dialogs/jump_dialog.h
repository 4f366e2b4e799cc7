#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

class QLineEdit;
class QRadioButton;

namespace kelmora::gui {

/// Asks for the address to go to.
class CJumpDlg : public QDialog {
    Q_OBJECT

public:
    CJumpDlg(uint32_t address, std::function<bool(uint32_t)> isValidAddress, QWidget* parent);

    /// After OK, a valid address of the area.
    [[nodiscard]] uint32_t Address() const { return address_; }
    [[nodiscard]] bool InHexArea() const;

    void accept() override;

private:
    uint32_t address_;
    std::function<bool(uint32_t)> isValidAddress_;
    QLineEdit* field_;
    QRadioButton* inHex_;
};

}  // namespace kelmora::gui
