#pragma once

#include <QDialog>
#include <QDialogButtonBox>

namespace kelmora::gui {

/// The OK and Cancel buttons of `dialog`, connected to it.
[[nodiscard]] inline QDialogButtonBox* MakeOkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace kelmora::gui
