#pragma once

#include <cstdint>

namespace kelmora::gui {

/// The memory that a hex dump shows. It is asked only about addresses from the first to the last.
class DumpSource {
public:
    [[nodiscard]] virtual uint32_t GetFirstAddress() const = 0;
    [[nodiscard]] virtual uint32_t GetLastAddress() const = 0;
    /// False in a gap of the map.
    [[nodiscard]] virtual bool IsValidRange(uint32_t first, uint32_t last) const = 0;
    [[nodiscard]] virtual bool IsProtectedInRange(uint32_t first, uint32_t last) const = 0;

    [[nodiscard]] virtual uint8_t GetByte(uint32_t address) const = 0;
    /// False when the byte may not be changed just now.
    virtual bool SetByte(uint32_t address, uint8_t value) = 0;

protected:
    ~DumpSource() = default;
};

}  // namespace kelmora::gui
