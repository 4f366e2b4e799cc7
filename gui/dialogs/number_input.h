#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace kelmora::gui {

/// Reads a typed number of at most `byteCount` (1 to 4) bytes in base 10 or 16; the first blank after it ends it.
/// When there is none, `message` says why.
[[nodiscard]] std::optional<uint32_t> CheckNumberInput(const QString& text, int byteCount, int base, QString& message);

/// Says what is wrong with a field and takes the user back to it. Returns false.
bool RefuseInput(QWidget* field, const QString& message);

}  // namespace kelmora::gui
