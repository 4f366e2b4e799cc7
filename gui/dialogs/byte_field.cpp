/*
 * Lets the user type up to a fixed number of bytes as two-character groups and converts them to
 * binary. The mask shapes the typing, and Bytes checks the groups that were filled.
 */
#include "gui/dialogs/byte_field.h"

#include <QFontDatabase>
#include <algorithm>

#include "gui/dialogs/number_input.h"

namespace kelmora::gui {

ByteField::ByteField(int byteCount, QWidget* parent) : QLineEdit(parent), byteCount_(byteCount) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setInputMask(MaskFor(byteCount));
    setCursorPosition(0);
}

QString ByteField::MaskFor(int byteCount) {
    // For two bytes the mask is ">nn nn;_": n makes a character optional, so groups may stay
    // blank.
    return ">" + QStringList(byteCount, "nn").join(' ') + ";_";
}

std::vector<uint8_t> ByteField::Bytes(QString& message) const {
    std::vector<uint8_t> bytes;
    for (const QString& group : Groups()) {
        const auto byte = CheckNumberInput(group, 1, 16, message);
        // A bad group drops the bytes read before it; a blank field also gives an empty result,
        // but leaves `message` as it was.
        if (!byte) return {};
        bytes.push_back(static_cast<uint8_t>(*byte));
    }
    return bytes;
}

QSize ByteField::sizeHint() const {
    return SizeFor(byteCount_);
}

QSize ByteField::minimumSizeHint() const {
    constexpr int kAlwaysVisibleBytes = 16;
    return SizeFor(std::min(byteCount_, kAlwaysVisibleBytes));
}

QSize ByteField::SizeFor(int byteCount) const {
    const int groupAndMargins = byteCount + 1;
    return {fontMetrics().horizontalAdvance(QString("WW ").repeated(groupAndMargins)), QLineEdit::sizeHint().height()};
}

}  // namespace kelmora::gui
