#include "debug-interface/chip/mcu_queries.h"

#include "debug-interface/errors/mendo_error.h"
#include "debug-interface/errors/trace.h"
#include "platform/text.h"

namespace kelmora::mendo {
namespace {

constexpr uint32_t kReleased = 0;
constexpr uint32_t kWithdrawn = 5;
constexpr uint32_t kKnownWorkarounds = 7;

constexpr std::pair<const char*, uint32_t McuDescription::*> kNumberColumns[] = {
    {"DieDbId", &McuDescription::dbId},
    {"OptionSetId", &McuDescription::optionSetId},
    {"DieID", &McuDescription::dieId},
    {"DieIDAddress", &McuDescription::dieIdAddress},
    {"StackTop", &McuDescription::stackTop},
    {"StackBottom", &McuDescription::stackBottom},
    {"DebugModuleGeneration", &McuDescription::debugModuleGeneration},
    {"VectTblInRam", &McuDescription::vectTblInRam},
    {"ResetVectAddr", &McuDescription::resetVectAddr},
    {"MIF", &McuDescription::mif},
    {"FCSR_Address", &McuDescription::fcsrAddress},
    {"IAPSR_Address", &McuDescription::iapsrAddress},
    {"RASS_Address", &McuDescription::rassAddress},
    {"RASS_Data_Address", &McuDescription::rassDataAddress},
    {"TMU_Ctrl_Addr", &McuDescription::tmuCtrlAddr},
    {"TMU_Keys_Addr", &McuDescription::tmuKeysAddr},
    {"Ickc_Addr", &McuDescription::ickcAddr},
    {"OptBytesAddress", &McuDescription::optBytesAddress},
    {"OptBytesNb", &McuDescription::optBytesNb},
    {"EngiBytesAddress", &McuDescription::engiBytesAddress},
    {"EngiBytesNb", &McuDescription::engiBytesNb},
    {"MappedRegAddr", &McuDescription::mappedRegAddr},
    {"BivoRegAddr", &McuDescription::bivoRegAddr},
    {"Workaround", &McuDescription::workaround},
    {"WorkParam", &McuDescription::workParam},
};

bool ReadFailed(const DatabaseError& error, int line) {
    mendoReportException(error, "mcu_queries.cpp", line);
    return Fail(Error::DatabaseRead);
}

/// The database's own spelling of an MCU's name. Names match ignoring case, whichever engine compares them.
std::string StoredName(Database& database, const std::string& name) {
    if (!database.Query("select McuName from McuList where McuName=?", {name}).empty()) return name;
    for (const Row& row : database.Query("select McuName from McuList", {})) {
        if (EqualsIgnoringCase(row.Text("McuName"), name)) return row.Text("McuName");
    }
    return name;
}

bool LoadDie(Database& database, const std::string& name, McuDescription& mcu) {
    const auto rows =
        database.Query("select * from McuList inner join DIEs on McuList.DieDbId=DIEs.DbId where McuName=?",
                       {StoredName(database, name)});
    if (rows.empty()) {
        mendoTrace("chip_config_t::CreateCurrentMcuFromDB => MCU (%s) not found in the database", name.c_str());
        return Fail(Error::UnsupportedMcu);
    }
    const Row& row = rows.front();
    for (const auto& [column, member] : kNumberColumns) mcu.*member = row.Number(column);
    mcu.coreFamily = static_cast<uint8_t>(row.Number("Core_Familly"));
    mcu.bivoMonitorAddr = static_cast<uint16_t>(row.Number("BivoMonitorAddr"));
    mcu.discrepancy = row.Text("Discrepancy");
    for (size_t cell = 0; cell < mcu.cellBases.size(); ++cell) {
        mcu.cellBases[cell] = row.Number("IcdCellMap_BaseAddressCell_" + std::to_string(cell));
    }

    const uint32_t cellCount = row.Number("IcdCellMap_NbCells");
    if (cellCount > mcu.cellBases.size()) {
        mendoTrace("Can't manage more than %zu Debug Modules", mcu.cellBases.size());
        return Fail(Error::BadParameters);
    }
    mcu.cellCount = static_cast<uint8_t>(cellCount);
    if (mcu.workaround > kKnownWorkarounds) {
        mendoTrace("Can't manage the workaround %u", mcu.workaround);
        return Fail(Error::BadParameters);
    }
    return true;
}

WriteMethod MethodOf(uint32_t writeAlgorithm) {
    constexpr uint32_t kRom = 4;
    constexpr uint32_t kFlash = 5;
    if (writeAlgorithm == kRom) return WriteMethod::RomCompare;
    return writeAlgorithm == kFlash ? WriteMethod::FlashProgram : WriteMethod::Direct;
}

bool LoadMap(Database& database, McuDescription& mcu) {
    for (const Row& row : database.Query("select * from MappingAreas inner join MemoryTypes on "
                                         "MappingAreas.MemTypeId=MemoryTypes.DbId where McuId=? order by Start",
                                         {mcu.dbId})) {
        mcu.map.areas.push_back({row.Number("Start"), row.Number("Finish"), row.Text("OfficialName"),
                                 row.Number("Writeable") != 0, MethodOf(row.Number("WriteAlgo"))});
    }
    if (!mcu.map.areas.empty()) return true;
    mendoTrace("memory_mapping_t::CreateFromDB => No Mapping found in the database for Mcu");
    return Fail(Error::UnsupportedMcu);
}

flash_prog_t LoadFlash(Database& database, uint32_t die, const platform::Path& folder) {
    const auto rows = database.Query("select * from FlashProg where McuId=?", {die});
    if (rows.size() != 1) {
        mendoTrace("flash_prog_t::CreateFromDB => current Mcu does not contain Flash");
        return {};
    }
    const Row& row = rows.front();
    const std::string& monitor = row.Text("ProgBootCode");
    return {.blockSize = row.Number("BlockSize"),
            .bootCode = monitor.empty() ? platform::Path() : platform::Locate(folder, "config/" + monitor),
            .bootCodeDest = row.Number("BootCodeDest"),
            .bootCodeEntry = row.Number("BootCodeEntry"),
            .bootCodeLastAddr = row.Number("BootCodeLastAddr"),
            .progBufAddr = row.Number("ProgBufAddr"),
            .progBufSize = row.Number("ProgBufSize")};
}

bool LoadOptions(Database& database, McuDescription& mcu) {
    for (const Row& row :
         database.Query("select * from McuOptions where SetId=? order by Type desc, Name asc", {mcu.optionSetId})) {
        const uint32_t scope = row.Number("Scope");
        const uint32_t type = row.Number("Type");
        if (scope > 1) {
            mendoTrace("cMCUOptionT::Init: bad option scope (%d)", static_cast<int>(scope));
            return Fail(Error::DatabaseRead);
        }
        if (type > static_cast<uint32_t>(OptionType::EngiByte)) {
            mendoTrace("cMCUOptionT::Init: bad option type (%d)", static_cast<int>(type));
            return Fail(Error::DatabaseRead);
        }
        OptionDescription option{row.Text("Name"), scope == 1, static_cast<OptionType>(type), {}};
        for (const Row& value :
             database.Query("select * from McuOptionValues where McuOptionId=? order by McuOptionValues.DbId",
                            {row.Number("DbId")})) {
            option.values.push_back({value.Text("Name"), value.Text("Action"), value.Number("DbgCompat")});
        }
        mcu.options.push_back(std::move(option));
    }
    return true;
}

}  // namespace

bool LoadMcu(Database& database, const std::string& name, const platform::Path& folder, McuDescription& mcu) {
    try {
        if (!LoadDie(database, name, mcu) || !LoadMap(database, mcu)) return false;
        mcu.flash = LoadFlash(database, mcu.dbId, folder);
        return LoadOptions(database, mcu);
    } catch (const DatabaseError& error) {
        return ReadFailed(error, __LINE__);
    }
}

bool ListMcus(Database& database, bool all, const std::string& extraName, std::vector<std::string>& names) {
    try {
        const auto rows = all
            ? database.Query("select McuName from McuList where Maturity<>? order by McuName", {kWithdrawn})
            : database.Query("select McuName from McuList where Maturity=? or McuName=? order by McuName",
                             {kReleased, StoredName(database, extraName)});
        for (const Row& row : rows) names.push_back(row.Text("McuName"));
        return true;
    } catch (const DatabaseError& error) {
        return ReadFailed(error, __LINE__);
    }
}

}  // namespace kelmora::mendo
