#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "gui/model/document_frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace kelmora::gui {

/// Where the serial number goes in the device, how long it is, its next value and its step, and its byte order.
class CSerialNumDlg : public QWidget {
    Q_OBJECT

public:
    /// Whether some area of the device covers the inclusive range.
    using RangeCheck = std::function<bool(uint32_t first, uint32_t last)>;

    CSerialNumDlg(const SerialNumbering& preset, RangeCheck fits, QWidget* parent = nullptr);

    /// False, after telling the user, while the page must not be left: numbering is on and its bytes lie outside the
    /// device's areas, or the step is not a number.
    bool CanLeave();
    /// Valid after `CanLeave`.
    [[nodiscard]] const SerialNumbering& Result() const { return serial_; }

private:
    void Enable(bool on);
    void CheckRange();
    void TakeHexBase(const QString& text);
    void TakeDecimalBase(const QString& text);

    SerialNumbering serial_;
    RangeCheck fits_;
    bool rangeValid_ = true;

    QCheckBox* enabled_;
    QLineEdit* start_;
    QComboBox* length_;
    QLabel* range_;
    QLineEdit* hexBase_;
    QLineEdit* decimalBase_;
    QLineEdit* step_;
    QComboBox* endianness_;
};

}  // namespace kelmora::gui
