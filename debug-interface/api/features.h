#pragma once

#include <string>
#include <vector>

#include "debug-interface/chip/chip_config.h"
#include "debug-interface/include/mendo.h"

namespace kelmora::mendo {

/// Describes the library and the selected MCU in the debugger's records, and owns the texts that they point to.
class Features {
public:
    explicit Features(chip_config_t& chip) : chip_(chip) {}

    bool Fill(di_features_t& features);
    void FillMap(di_mem_map_t& map) const;

private:
    bool FillMcuList(di_features_t& features);

    chip_config_t& chip_;
    std::string version_;
    std::string configuration_;
    std::vector<const char*> mcuNames_;
};

}  // namespace kelmora::mendo
