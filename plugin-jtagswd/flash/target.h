#pragma once

#include <string>

#include "plugin-jtagswd/device/device_settings.h"
#include "plugin-jtagswd/device/family_table.h"
#include "plugin-jtagswd/flash/flash_loader.h"
#include "plugin-jtagswd/flash/protection_state.h"
#include "plugin-jtagswd/flash/register_access.h"

namespace kelmora::jtagswd {

struct ToolSettings {
    std::string protocol;
    int instance = 0;

    [[nodiscard]] bool IsSwd() const { return protocol == "SWD"; }
    [[nodiscard]] bool IsJtag() const { return protocol == "JTAG"; }
};

enum class ToolStatus {
    Ok,
    NoDriver,
    NoProbe,
    FirmwareTooOld,
    UsbError,
    FirmwareNotLatest,
    NoTarget,
    UnknownTarget,
    Other
};
enum class ReadStatus { Ok, Failed, ComplementMismatch };
enum class BlankStatus { Blank, NotBlank, Error };
enum class RunStatus { Failed, Stopped, Running };

/// The selected device at the end of the selected tool. Failures go to the error log only; what the user is told is
/// the caller's to decide.
class Target {
public:
    ToolSettings tool;
    DeviceSettings device;
    ProtectionState protection;
    ProtectionRequests requests;

    /// Does nothing when the tool is open already, even without a target.
    ToolStatus OpenTool();
    void CloseTool();
    /// Has the next operation open the tool afresh.
    void ForceReconnect();

    /// Resets and halts the chip, identifies it, and makes it fit for programming.
    [[nodiscard]] bool InitTarget();
    [[nodiscard]] bool IsReady() const { return toolConnected_ && initialised_; }
    /// Whether the parallelism follows the measured supply voltage, or merely hopes for a good one.
    [[nodiscard]] bool VoltageMeasured() const { return voltageMeasured_; }

    [[nodiscard]] bool RefreshWatchdogs();
    [[nodiscard]] bool Unlock();

    /// A single option byte is checked against its complement.
    [[nodiscard]] ReadStatus ReadData(uint32_t address, ByteSpan bytes);
    [[nodiscard]] bool ReadWord(uint32_t address, uint32_t& value);
    [[nodiscard]] BlankStatus BlankCheckRange(uint32_t first, uint32_t last, uint32_t& firstNonBlank);

    [[nodiscard]] bool WriteRamImage(uint32_t address, ConstByteSpan image);
    [[nodiscard]] bool StartInRam(uint32_t pc, uint32_t stackPointer);

    /// Resets the chip so that it takes up its options. Where that locks the debug port out, the tool stays closed.
    [[nodiscard]] bool ResetDevice();
    [[nodiscard]] RunStatus RunAfterVerify();

    [[nodiscard]] RegisterAccess Registers() { return RegisterAccess(link_); }
    [[nodiscard]] cFlashLoader& Loader() { return loader_; }

private:
    [[nodiscard]] Protocol LinkProtocol() const { return tool.IsSwd() ? Protocol::Swd : Protocol::Jtag; }
    [[nodiscard]] ConnectMode WayToConnect() const;
    bool ReopenTool();
    bool Connect();
    bool TameWatchdogs();
    bool ChooseParallelism();
    bool InitialiseRam();
    ReadStatus ReadOptionByte(uint32_t address, uint8_t& byte);
    bool ReloadOptions(uint32_t reloadBit);

    platform::Path folder_ = platform::ProductFolder();
    cProbeLink link_;
    cFlashLoader loader_{link_, folder_};
    bool toolConnected_ = false;
    bool initialised_ = false;
    bool voltageMeasured_ = false;
};

}  // namespace kelmora::jtagswd
