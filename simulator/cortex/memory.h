#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "simulator/bench.h"
#include "simulator/little_endian.h"

namespace kelmora::sim::cortex {

struct Range {
    /// From one unit to another, both included; empty when the first lies above the last.
    static Range OfUnits(uint32_t base, uint32_t unit, uint32_t first, uint32_t last) {
        return {base + first * unit, first <= last ? (last - first + 1) * unit : 0};
    }

    [[nodiscard]] bool Contains(uint32_t address) const { return address - start < size; }
    [[nodiscard]] bool Covers(Range other) const {
        return other.size == 0 || (Contains(other.start) && other.size <= size - (other.start - start));
    }
    [[nodiscard]] bool Overlaps(Range other) const {
        return size != 0 && other.size != 0 && (Contains(other.start) || other.Contains(start));
    }

    uint32_t start = 0;
    uint32_t size = 0;
};

/// Memory cells at some addresses of a chip. The bench's stuck byte, if it lies here, never changes.
class Memory {
public:
    Memory() = default;
    Memory(Range range, uint8_t erased) : range_(range), erased_(erased), bytes_(range.size, erased) {}

    /// What the memory holds now is its factory state; the bench's file, if there is one, replaces it.
    void Load(const Bench& bench, const std::string& chip, const std::string& file);
    void Store(const Bench& bench, const std::string& chip) const;

    [[nodiscard]] Range Addresses() const { return range_; }
    [[nodiscard]] bool Holds(uint32_t address, uint32_t size) const { return range_.Covers({address, size}); }
    [[nodiscard]] std::span<uint8_t> Bytes() { return bytes_; }

    [[nodiscard]] uint32_t Get(uint32_t address, uint32_t size = 4) const {
        return LoadLittle(&bytes_[address - range_.start], size);
    }
    void Set(uint32_t address, uint32_t size, uint32_t value);

    /// Moves bits away from their erased state, and never back.
    void Program(uint32_t address, uint32_t size, uint32_t value) {
        Set(address, size, erased_ != 0 ? Get(address, size) & value : Get(address, size) | value);
    }
    void Erase(Range range);
    [[nodiscard]] bool IsErased(Range range) const;

private:
    Range range_;
    uint8_t erased_ = 0;
    std::vector<uint8_t> bytes_;
    std::string file_;
    std::optional<uint32_t> stuck_;
};

}  // namespace kelmora::sim::cortex
