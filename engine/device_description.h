#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/memory_area.h"
#include "engine/plugin_entry_table.h"

// What the device file says about a device.
namespace kelmora::engine {

struct ProtectionEntry {
    std::string name;
    std::vector<uint32_t> addresses;
};

/// The device's areas, in the order of the file. The plug-in gives each its memory type.
[[nodiscard]] std::optional<std::vector<MemoryArea>> BuildAreas(const std::string& device,
                                                                const PluginEntryTable& plugin);

/// The protections of all those areas. A faulty protection is left out with a warning; nothing comes back when a
/// limit is broken.
[[nodiscard]] std::optional<std::vector<ProtectionEntry>> LoadProtections(const std::string& device);

}  // namespace kelmora::engine
