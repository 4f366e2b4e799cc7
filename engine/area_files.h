#pragma once

#include <string>

#include "engine/memory_area.h"

// Between an area's image and program files.
namespace kelmora::engine {

int LoadFile(MemoryArea& area, const std::string& path);
int SaveFile(const MemoryArea& area, const std::string& path);

/// The sum of the bytes of every range of an area that has an image.
[[nodiscard]] uint32_t ImageSum(const MemoryArea& area);

}  // namespace kelmora::engine
