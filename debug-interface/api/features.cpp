#include "debug-interface/api/features.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "debug-interface/services/library_version.h"
#include "platform/text.h"

namespace kelmora::mendo {
namespace {

template <typename Value, size_t size>
void Put(Value (&field)[size], std::type_identity_t<std::array<Value, size>> values) {
    std::ranges::copy(values, field);
}

void FillConstants(di_features_t& features) {
    features.name = "QOR8 BIVO Debugging system";
    features.interfaceVersion = DI_INTERFACE_VERSION;
    features.fixed14 = 1;
    Put(features.fixed18, {0, 0});
    Put(features.fixed1C, {0, 0});
    Put(features.fixed24, {0, 1});
    Put(features.fixed28, {20, 6, 128});
    features.fixed44 = 0;
    features.fixed58 = 0;
    features.fixed5C = 0x2608;
    features.fixed60 = 0;
    Put(features.fixed62, {0, 0});
    features.fixed68 = 0;
    Put(features.fixed6C, {0, 1, 0, 0, 0, 0, 1, 0, 0, 0});
    Put(features.fixed78, {0, 0, 0});
    Put(features.fixed84, {1, 0, 0, 0});
    Put(features.fixed88, {1, 1});
    features.fixed94 = 0;
}

}  // namespace

bool Features::Fill(di_features_t& features) {
    const McuDescription& mcu = chip_.Mcu();
    const bool loaded = chip_.IsLoaded();
    const char* core = mcu.Core().name;
    version_ = Format("%s-BIVO %s", core, mendoGetDllVersion().c_str());
    configuration_ =
        Format("McuCore=%s McuName=%s ResetVector=0x%x", core, chip_.Name().empty() ? "No Mcu" : chip_.Name().c_str(),
               loaded ? mcu.resetVectAddr : 0xFFFE);

    FillConstants(features);
    features.version = version_.c_str();
    features.configuration = configuration_.c_str();
    features.hardwareStep = !loaded || (mcu.cellCount != 0 && mcu.Core().hardwareStep);
    features.writeable = chip_.GetWriteableFlag();
    features.hardwareBreakpoints = chip_.GetHwBreakpointNb();
    return FillMcuList(features);
}

void Features::FillMap(di_mem_map_t& map) const {
    map.count = 0;
    for (const memory_area_t& area : chip_.Mcu().map.areas) {
        di_mem_area_t& entry = map.areas[map.count++];
        entry.start.w1 = 0;
        entry.start.w2 = di_make_addr(area.first).w2;
        entry.size = area.last - area.first + 1;
        entry.name = area.name.c_str();
        entry.access = area.writeable ? DI_ACCESS_READ_WRITE : DI_ACCESS_READ_ONLY;
    }
}

bool Features::FillMcuList(di_features_t& features) {
    if (mcuNames_.empty()) {
        const std::vector<std::string>* names = chip_.GetListOfManagedMcu();
        if (!names) return false;
        for (const std::string& name : *names) mcuNames_.push_back(name.c_str());
        mcuNames_.push_back(nullptr);
    }
    features.mcuNames = mcuNames_.data();
    features.mcuCount = static_cast<uint32_t>(mcuNames_.size() - 1);
    return true;
}

}  // namespace kelmora::mendo
