#pragma once

#include <QLineEdit>
#include <cstdint>
#include <vector>

namespace kelmora::gui {

/// A masked field of two-character groups, one for each byte, in upper case. Typing overwrites.
class ByteField : public QLineEdit {
    Q_OBJECT

public:
    explicit ByteField(int byteCount, QWidget* parent = nullptr);

    [[nodiscard]] static QString MaskFor(int byteCount);

    /// The groups that are not empty.
    [[nodiscard]] QStringList Groups() const { return text().split(' ', Qt::SkipEmptyParts); }

    /// The groups as hexadecimal bytes. Empty, with the reason in `message`, when one of them is not a byte.
    [[nodiscard]] std::vector<uint8_t> Bytes(QString& message) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

private:
    [[nodiscard]] QSize SizeFor(int byteCount) const;

    int byteCount_;
};

}  // namespace kelmora::gui
