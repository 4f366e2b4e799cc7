#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gui/views/dump_source.h"

namespace kelmora::gui {

/// An area cut into the lines of its hex dump, from its first to its last mapped address, gaps included.
class DumpLines {
public:
    explicit DumpLines(const DumpSource& area);

    [[nodiscard]] uint32_t FirstAddress() const { return first_; }
    [[nodiscard]] int Count() const { return LineOf(last_) + 1; }
    [[nodiscard]] int LineOf(uint32_t address) const;
    [[nodiscard]] int IndexInLine(uint32_t address) const;

    /// The byte shown in a column; nothing on the address, on separators and after the last byte.
    [[nodiscard]] std::optional<uint32_t> AddressAt(int line, int column) const;
    /// Like `AddressAt`, but any other place counts as the byte before the next one to its right.
    [[nodiscard]] uint32_t NearestAddress(int line, int column) const;

    [[nodiscard]] std::string BuildLineText(int line) const;
    /// Every line, each ending in CR LF.
    [[nodiscard]] std::string BuildText() const;
    [[nodiscard]] bool HasProtectedBytes(int line) const;
    [[nodiscard]] bool IsProtectedAt(int line, int column) const;

private:
    [[nodiscard]] uint32_t StartOf(int line) const;
    [[nodiscard]] uint32_t EndOf(int line) const;

    const DumpSource& area_;
    uint32_t first_;
    uint32_t last_;
};

}  // namespace kelmora::gui
