#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kelmora::gui {

/// The engine's image of one area, addressed as the chip is: every read and write is checked against the span the
/// engine gave, so that no address of a map can reach outside it.
class AreaImage {
public:
    /// `bytes` holds the byte of address `first` first.
    AreaImage(std::span<uint8_t> bytes, uint32_t first) : bytes_(bytes), first_(first) {}

    [[nodiscard]] uint32_t First() const { return first_; }
    [[nodiscard]] size_t Size() const { return bytes_.size(); }
    [[nodiscard]] bool Contains(uint32_t address) const { return address >= first_ && address - first_ < Size(); }

    /// Nothing outside the span.
    [[nodiscard]] std::optional<uint8_t> Read(uint32_t address) const;
    /// False, with nothing written, outside the span.
    bool Write(uint32_t address, uint8_t value);
    void Fill(uint8_t value);

    /// The bytes from `address` on, at most `count` of them; empty outside the span.
    [[nodiscard]] std::span<uint8_t> Bytes(uint32_t address, size_t count) const;
    [[nodiscard]] std::span<uint8_t> All() const { return bytes_; }

    /// The first address from `from` to `last` at which the pattern starts. A match may run past `last`, never past
    /// the span.
    [[nodiscard]] std::optional<uint32_t> Find(std::span<const uint8_t> pattern, uint32_t from, uint32_t last) const;

private:
    std::span<uint8_t> bytes_;
    uint32_t first_;
};

}  // namespace kelmora::gui
