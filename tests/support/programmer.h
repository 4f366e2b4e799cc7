#pragma once

#include <span>
#include <string>
#include <vector>

#include "services/include/pelto60.h"
#include "tests/support/scratch.h"

namespace kelmora::test {

/// Selects the shipped tool and one of the shipped devices in the engine.
bool SelectShippedDevice(const std::string& device, const char* protocol = "SWD");

/// An area of the selected device, as a caller of the engine sees it.
struct DeviceArea {
    DeviceArea(const std::string& device, const char* name);

    explicit operator bool() const { return index >= 0; }

    [[nodiscard]] uint32_t First() const { return map.front().first; }
    [[nodiscard]] uint32_t Last() const { return map.back().last; }
    [[nodiscard]] uint8_t& At(uint32_t address) const { return image[address - First()]; }

    /// The first address of the map line of that name; it throws when there is none.
    [[nodiscard]] uint32_t AddressOf(const std::string& lineName) const;

    [[nodiscard]] Bytes Content() const { return {image.begin(), image.end()}; }
    void Fill(uint8_t value) const;
    void FillRandomly(uint32_t seed = 1) const;

    int index = -1;
    std::span<uint8_t> image;
    std::vector<AddressRange> map;
    std::vector<std::string> lineNames;
    bool erasable = false;
};

}  // namespace kelmora::test
