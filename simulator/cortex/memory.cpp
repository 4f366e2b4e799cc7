/*
 * Moves a memory's bytes to and from the bench's files and changes them, with the stuck byte left
 * out of each change made here.
 */
#include "simulator/cortex/memory.h"

namespace kelmora::sim::cortex {

void Memory::Load(const Bench& bench, const std::string& chip, const std::string& file) {
    file_ = file;
    stuck_ = bench.Number("StuckByte");
    bench.LoadMemory(chip, file, bytes_);
}

void Memory::Store(const Bench& bench, const std::string& chip) const {
    if (!bytes_.empty()) bench.StoreMemory(chip, file_, bytes_);
}

void Memory::Set(uint32_t address, uint32_t size, uint32_t value) {
    for (uint32_t i = 0; i < size; ++i) {
        // Lowest byte first: 0x1234 stores 34, then 12. With no stuck byte the optional is empty
        // and differs from every address.
        if (address + i != stuck_) bytes_[address + i - range_.start] = static_cast<uint8_t>(value >> 8 * i);
    }
}

void Memory::Erase(Range range) {
    const bool holdsStuck = stuck_ && range.Contains(*stuck_);
    // The fill below covers the stuck byte too, so its value is saved first and put back.
    const uint32_t kept = holdsStuck ? Get(*stuck_, 1) : 0;
    std::fill_n(bytes_.begin() + (range.start - range_.start), range.size, erased_);
    if (holdsStuck) bytes_[*stuck_ - range_.start] = static_cast<uint8_t>(kept);
}

// The controller does not notice a stuck byte.
bool Memory::IsErased(Range range) const {
    for (uint32_t address = range.start; range.Contains(address); ++address) {
        if (address != stuck_ && Get(address, 1) != erased_) return false;
    }
    return true;
}

}  // namespace kelmora::sim::cortex
