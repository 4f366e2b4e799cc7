#include "gui/views/dump_lines.h"

#include <algorithm>

#include "gui/views/dump_line_format.h"
#include "platform/text.h"

namespace kelmora::gui {
namespace {

using Layout = CDumpLineFormat;
using enum Layout::Part;

constexpr uint32_t kLineSize = Layout::kBytesPerLine;

}  // namespace

DumpLines::DumpLines(const DumpSource& area)
    : area_(area), first_(area.GetFirstAddress()), last_(area.GetLastAddress()) {}

int DumpLines::LineOf(uint32_t address) const {
    return static_cast<int>((address - first_) / kLineSize);
}

int DumpLines::IndexInLine(uint32_t address) const {
    return static_cast<int>((address - first_) % kLineSize);
}

std::optional<uint32_t> DumpLines::AddressAt(int line, int column) const {
    const auto cell = Layout::CellOf(column);
    if (!cell || line < 0 || line >= Count() || cell->byte > IndexInLine(EndOf(line))) return std::nullopt;
    return StartOf(line) + static_cast<uint32_t>(cell->byte);
}

uint32_t DumpLines::NearestAddress(int line, int column) const {
    if (const auto address = AddressAt(line, column)) return *address;
    line = std::min(line, Count() - 1);
    column = std::min(column, Layout::kColumnCount - 1);
    while (!Layout::CellOf(column)) ++column;
    const auto next = AddressAt(line, column);
    if (!next) return last_;
    return *next == first_ ? first_ : *next - 1;
}

std::string DumpLines::BuildLineText(int line) const {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const uint32_t start = StartOf(line);
    const uint32_t end = EndOf(line);
    const bool allMapped = area_.IsValidRange(start, end);
    std::string text = Format("%08X", start);
    text.resize(Layout::kColumnCount, ' ');
    for (int byte = 0; byte <= IndexInLine(end); ++byte) {
        const uint32_t address = start + static_cast<uint32_t>(byte);
        const bool mapped = allMapped || area_.IsValidRange(address, address);
        const auto put = [&](Layout::Part part, char character) {
            text[static_cast<size_t>(Layout::ColumnOf(byte, part))] = mapped ? character : 'X';
        };
        const unsigned value = area_.GetByte(address);
        put(HighDigit, kDigits[value >> 4]);
        put(LowDigit, kDigits[value & 0x0F]);
        put(Character, Layout::IsPrintable(value) ? static_cast<char>(value) : '.');
    }
    return text;
}

std::string DumpLines::BuildText() const {
    std::string text;
    for (int line = 0; line < Count(); ++line) text.append(BuildLineText(line)).append("\r\n");
    return text;
}

bool DumpLines::HasProtectedBytes(int line) const {
    return area_.IsProtectedInRange(StartOf(line), EndOf(line));
}

bool DumpLines::IsProtectedAt(int line, int column) const {
    const auto address = AddressAt(line, column);
    return address && area_.IsProtectedInRange(*address, *address);
}

uint32_t DumpLines::StartOf(int line) const {
    return first_ + static_cast<uint32_t>(line) * kLineSize;
}

uint32_t DumpLines::EndOf(int line) const {
    return StartOf(line) + std::min(kLineSize - 1, last_ - StartOf(line));
}

}  // namespace kelmora::gui
