#include "debug-interface/chip/chip_config.h"

#include "debug-interface/chip/mcu_queries.h"
#include "debug-interface/errors/mendo_error.h"
#include "debug-interface/errors/trace.h"

namespace kelmora::mendo {
namespace {

std::unique_ptr<Database> InitDaoAccess(const platform::Path& folder) {
    const platform::Path file = platform::Locate(folder, "config/bivo_conf.mdb");
    mendoTrace("InitDaoAccess()   m_sDbFileName = %s ", platform::PathToText(file).c_str());
    try {
        return OpenDatabase(file, ReadSettings(folder));
    } catch (const DatabaseError& error) {
        mendoReportException(error, "chip_config.cpp", __LINE__);
        Fail(Error::DatabaseAccess);
        return nullptr;
    }
}

void TraceMemories(const McuDescription& mcu) {
    mendoTrace("memory_mapping_t::TraceDumpContent");
    for (const memory_area_t& area : mcu.map.areas) {
        mendoTrace("[0x%06x-0x%06x]:%s which is %s", area.first, area.last, area.name.c_str(),
                   area.writeable ? "Writeable" : "Not Writeable");
    }
    const flash_prog_t& flash = mcu.flash;
    mendoTrace("flash_prog_t::TraceDumpContent");
    mendoTrace("Bootcode %s to load at 0x%04x (start from 0x%04x); ends at 0x%04x",
               platform::PathToText(flash.bootCode).c_str(), flash.bootCodeDest, flash.bootCodeEntry,
               flash.bootCodeLastAddr);
    mendoTrace("Prog buffer is %u long from 0x%04x; Block size is %u K)", flash.progBufSize, flash.progBufAddr,
               flash.blockSize);
}

}  // namespace

bool chip_config_t::SetCurrentMcu(const char* name) {
    mendoTrace("chip_config_t::SetCurrentMcu(%s)", name ? name : "NULL");
    if (name && loaded_ && name_ == name) return true;
    name_ = TextOf(name);
    loaded_ = false;
    mcu_ = {};
    if (!name) return true;

    const auto database = InitDaoAccess(folder_);
    if (!database) return false;
    loaded_ = LoadMcu(*database, name_, folder_, mcu_);
    TraceDumpContent();
    if (!loaded_) mcu_ = {};
    return loaded_;
}

const std::vector<std::string>* chip_config_t::GetListOfManagedMcu() {
    if (!managed_.empty()) return &managed_;
    const auto database = InitDaoAccess(folder_);
    if (!database) return nullptr;
    std::vector<std::string> names{"No Mcu"};
    if (!ListMcus(*database, allMcu_, extraName_, names)) {
        mendoTrace("chip_config_t::GetListOfManagedMcu => CreateListOfManagedMcuFromDatabase() failed");
        return nullptr;
    }
    managed_ = std::move(names);
    return &managed_;
}

bool chip_config_t::SetExtraMcuName(const char* name) {
    if (!name) {
        mendoTrace("Empty MCU name specified");
        return Fail(Error::BadParameters);
    }
    extraName_ = name;
    return true;
}

const char* chip_config_t::GetMcuDiscrepancy() const {
    mendoTrace("chip_config_t::GetMcuDiscrepancy");
    if (loaded_) return mcu_.discrepancy.c_str();
    mendoTrace("chip_config_t::GetMcuDiscrepancy(), m_ConfigAlreadySet is false");
    return nullptr;
}

void chip_config_t::TraceDumpContent() const {
    const auto hex = [](const char* label, uint32_t value) { mendoTrace("%s=0x%x", label, value); };
    mendoTrace("chip_config_t::TraceDumpContent()");
    mendoTrace("m_ConfigAlreadySet=%i", loaded_);
    mendoTrace("m_pszName=%s", name_.c_str());
    mendoTrace("m_DbId=%u", mcu_.dbId);
    hex("m_chipInfo.dieID", mcu_.dieId);
    hex("m_chipInfo.dieIDAddr", mcu_.dieIdAddress);
    hex("m_chipInfo.stackTop", mcu_.stackTop);
    hex("m_chipInfo.stackBottom", mcu_.stackBottom);
    hex("m_chipInfo.core", mcu_.coreFamily);
    mendoTrace("dmCellNb=%d", mcu_.cellCount);
    for (int cell = 0; cell < mcu_.cellCount; ++cell) mendoTrace("baseAddress[%d]=0x%x", cell, mcu_.cellBases[cell]);
    hex("m_systVectors.ramTblBaseAddr", mcu_.vectTblInRam);
    hex("m_systVectors.resetVectAddr", mcu_.resetVectAddr);
    hex("m_FCR2_Address", mcu_.fcsrAddress);
    hex("m_IAPSR_Address", mcu_.iapsrAddress);
    hex("m_TMU_Ctrl_Address", mcu_.tmuCtrlAddr);
    hex("m_mappedRegAddr", mcu_.mappedRegAddr);
    hex("m_bivoMonitorAddr", mcu_.bivoMonitorAddr);
    hex("m_bivoRegAddr", mcu_.bivoRegAddr);
    hex("m_WorkaroundId", mcu_.workaround);
    hex("m_WorkaroundParam", mcu_.workParam);
    TraceMemories(mcu_);
}

}  // namespace kelmora::mendo
