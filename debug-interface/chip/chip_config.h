#pragma once

#include <optional>

#include "debug-interface/chip/mcu.h"

namespace kelmora::mendo {

/// The selected MCU, and the names that the debugger may choose from. The database is open only during a load.
class chip_config_t {
public:
    /// `folder` holds config/, with the database and the settings.
    explicit chip_config_t(platform::Path folder = platform::ProductFolder()) : folder_(std::move(folder)) {}

    /// Loads the MCU, unless it is the loaded one. Null deselects.
    bool SetCurrentMcu(const char* name);

    [[nodiscard]] bool IsLoaded() const { return loaded_; }
    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] const McuDescription& Mcu() const { return mcu_; }

    /// "No Mcu" and the names, built at the first call and kept. Null on failure.
    const std::vector<std::string>* GetListOfManagedMcu();
    void SetAllMcu(bool all) { allMcu_ = all; }
    bool SetExtraMcuName(const char* name);
    [[nodiscard]] const std::string& ExtraMcuName() const { return extraName_; }

    /// Null, and no error, without an MCU.
    [[nodiscard]] const char* GetMcuDiscrepancy() const;

    [[nodiscard]] uint8_t GetDmCellNb() const { return mcu_.cellCount; }
    [[nodiscard]] int GetHwBreakpointNb() const { return 2 * mcu_.cellCount; }
    [[nodiscard]] int GetWriteableFlag() const { return mcu_.map.HasWriteableArea() ? -1 : 0; }

    /// The parameter of workaround 0, when the MCU needs it.
    [[nodiscard]] std::optional<uint32_t> GetWorkaround0() const {
        return mcu_.workaround & 1 ? std::optional(mcu_.workParam) : std::nullopt;
    }
    [[nodiscard]] bool IsWorkaround1() const { return (mcu_.workaround & 2) != 0; }
    [[nodiscard]] bool IsWorkaround2() const { return (mcu_.workaround & 4) != 0; }
    [[nodiscard]] bool IsNorvFlash() const { return (mcu_.mif & 1) != 0; }
    [[nodiscard]] bool IsMifBit1() const { return (mcu_.mif & 2) != 0; }
    [[nodiscard]] bool IsMifBit2() const { return (mcu_.mif & 4) != 0; }

private:
    void TraceDumpContent() const;

    platform::Path folder_;
    bool loaded_ = false;
    std::string name_;
    McuDescription mcu_;
    bool allMcu_ = false;
    std::string extraName_;
    std::vector<std::string> managed_;
};

}  // namespace kelmora::mendo
