#include "gui/dialogs/number_input.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <algorithm>

namespace kelmora::gui {

std::optional<uint32_t> CheckNumberInput(const QString& text, int byteCount, int base, QString& message) {
    const QStringView allowed = base == 16 ? u"0123456789 abcdefABCDEF" : u"0123456789 ";
    if (!std::ranges::all_of(text, [&](QChar character) { return allowed.contains(character); })) {
        message = base == 16 ? "Please enter only hexadecimal caracters." : "Please enter only decimal caracters.";
        return std::nullopt;
    }
    bool isNumber = false;
    const qulonglong value = text.trimmed().section(' ', 0, 0).toULongLong(&isNumber, base);
    if (isNumber && value >> (8 * byteCount) == 0) return static_cast<uint32_t>(value);
    message = byteCount == 1 ? QString("Please enter one byte.")
                             : QString("Please enter a number of 1 to %1 byte(s) long.").arg(byteCount);
    return std::nullopt;
}

bool RefuseInput(QWidget* field, const QString& message) {
    QMessageBox::critical(field->window(), QCoreApplication::applicationName(), message);
    field->setFocus();
    return false;
}

}  // namespace kelmora::gui
