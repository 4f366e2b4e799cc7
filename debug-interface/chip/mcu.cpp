#include "debug-interface/chip/mcu.h"

#include <algorithm>

namespace kelmora::mendo {

memory_mapping_t::Stretch memory_mapping_t::GetWriteMethod(uint32_t address) const {
    Stretch stretch{WriteMethod::None, address};
    for (const memory_area_t& area : areas) {
        if (area.first <= address && address <= area.last) stretch = {area.method, area.last};
    }
    return stretch;
}

bool memory_mapping_t::HasWriteableArea() const {
    return std::ranges::any_of(areas, &memory_area_t::writeable);
}

}  // namespace kelmora::mendo
