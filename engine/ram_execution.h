#pragma once

#include <string>

#include "engine/plugin_entry_table.h"

namespace kelmora::engine {

/// Loads a program file into a buffer that stands for the device's RAM, and has the plug-in run it.
int ExecuteInRam(const PluginEntryTable& plugin, const std::string& path, const std::string& devicePrefix);

/// Whether the span lies in the RAM of the last ExecuteInRam.
int IsSpanInRam(uint32_t first, uint32_t last);

}  // namespace kelmora::engine
