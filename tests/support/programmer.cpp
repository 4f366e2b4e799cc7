/*
 * Selects a shipped device and joins the engine's image of an area with its map from the device
 * file, so tests can work by address.
 */
#include "tests/support/programmer.h"

#include <algorithm>

#include "engine/include/tessik60.h"
#include "services/configuration.h"

namespace kelmora::test {

bool SelectShippedDevice(const std::string& device, const char* protocol) {
    return ESelectHard("Dravik (simulated)", protocol, 0) && ESelectPort("USB") && ESelectDevice(device.c_str());
}

DeviceArea::DeviceArea(const std::string& device, const char* name) {
    // When the lookup fails, map stays empty, so First() and Last() must not be called.
    if (!EGetId(name, &index)) return;

    const std::string section = "DEVICE." + device + ".Tessik.Tab." + name;
    erasable = config::Value(config::kDeviceFile, section, "MemType", 100).value() == "FLASH";
    const auto lines = config::Section(config::kDeviceFile, section + ".Map", config::kLongestMap);
    for (const std::string& line : lines.value()) {
        map.push_back(config::ParseMapLine(line).value());
        lineNames.push_back(line.substr(line.find(':') + 1));
    }

    int size = 0;
    const auto base = reinterpret_cast<uintptr_t>(EGetImagePtr(index, &size));
    // The engine's pointer is taken as that of address 0, hence the added First(): with First() at
    // 0x1000, At(0x1010) is image[0x10].
    image = {reinterpret_cast<uint8_t*>(base + First()), static_cast<size_t>(size)};
}

uint32_t DeviceArea::AddressOf(const std::string& lineName) const {
    // An unknown name yields the index one past the end, for which at() throws.
    return map.at(std::ranges::find(lineNames, lineName) - lineNames.begin()).first;
}

void DeviceArea::Fill(uint8_t value) const {
    std::ranges::fill(image, value);
}

void DeviceArea::FillRandomly(uint32_t seed) const {
    std::ranges::copy(RandomBytes(image.size(), seed), image.begin());
}

}  // namespace kelmora::test
