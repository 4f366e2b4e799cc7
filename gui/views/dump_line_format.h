#pragma once

#include <optional>

namespace kelmora::gui {

/// The character columns of one dump line:
///
///     08000000  48 65 6C 6C 6F 00 00 00 00 00 00 00 00 00 00 00   Hello...........
class CDumpLineFormat {
    static constexpr int kFirstHexColumn = 10;
    static constexpr int kColumnsPerHexByte = 3;
    static constexpr int kFirstCharColumn = 60;

public:
    static constexpr int kAddressDigits = 8;
    static constexpr int kBytesPerLine = 16;
    static constexpr int kColumnCount = kFirstCharColumn + kBytesPerLine;

    enum class Part { HighDigit, LowDigit, Character };

    struct Cell {
        int byte;  ///< Its index in the line.
        Part part;
    };

    [[nodiscard]] static constexpr int ColumnOf(int byte, Part part) {
        if (part == Part::Character) return kFirstCharColumn + byte;
        return kFirstHexColumn + byte * kColumnsPerHexByte + (part == Part::LowDigit ? 1 : 0);
    }

    /// Nothing for the address, the separators and columns outside the line.
    [[nodiscard]] static constexpr std::optional<Cell> CellOf(int column) {
        if (column < kFirstHexColumn || column >= kColumnCount) return std::nullopt;
        if (column >= kFirstCharColumn) return Cell{column - kFirstCharColumn, Part::Character};
        const int byte = (column - kFirstHexColumn) / kColumnsPerHexByte;
        const int digit = (column - kFirstHexColumn) % kColumnsPerHexByte;
        if (byte >= kBytesPerLine || digit > 1) return std::nullopt;
        return Cell{byte, digit == 0 ? Part::HighDigit : Part::LowDigit};
    }

    [[nodiscard]] static constexpr bool IsPrintable(unsigned character) {
        return character >= 0x20 && character <= 0x7E;
    }
};

}  // namespace kelmora::gui
