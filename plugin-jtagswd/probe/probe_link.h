#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/paths.h"
#include "plugin-jtagswd/probe/probe_command.h"
#include "plugin-jtagswd/probe/probe_driver.h"
#include "plugin-jtagswd/probe/probe_result.h"

namespace kelmora::jtagswd {

enum class Protocol { Jtag, Swd };

enum class ConnectMode {
    UnderReset,  ///< Holds NRST low meanwhile, where the probe can; ends halted at the reset vector.
    ThenReset,   ///< Halts the running core first; ends the same way.
    AttachOnly,  ///< Leaves the core running.
};

enum class CoreRegister : uint8_t { Pc = 15, Xpsr = 16, Msp = 17 };
enum class CoreStatus { Running, Halted, LockUp, Sleeping, Reset };
enum class Nrst : uint8_t { Low, High, Pulse };

/// The connection to a Dravik probe, and through it to a Cortex-M core. Every failure leaves a line in the error log.
/// A closed link can be opened again; until then its operations give NotOpened.
class cProbeLink {
public:
    cProbeLink() = default;
    ~cProbeLink() { Close(); }
    cProbeLink(const cProbeLink&) = delete;
    cProbeLink& operator=(const cProbeLink&) = delete;

    // The probe (probe_link.cpp).

    /// With FirmwareNotLatest the probe is open all the same.
    ProbeResultCode Open(const platform::Path& folder, int instance);
    /// Lets the core run, closes the probe, dumps the error log and unloads the driver.
    void Close();
    [[nodiscard]] bool IsV2() const { return isV2_; }

    // Debug mode (probe_connect.cpp).

    ProbeResultCode OpenAndConnect(Protocol protocol, const platform::Path& folder, ConnectMode mode, int instance);
    ProbeResultCode Connect(Protocol protocol, ConnectMode mode);
    ProbeResultCode SetSwdClock(size_t index);
    ProbeResultCode SetJtagClock(size_t index);
    /// Leaves `volts` alone when the probe has no reference reading.
    ProbeResultCode ReadTargetVoltage(float& volts);
    ProbeResultCode TargetHardReset(Nrst state);

    // Memory (probe_memory.cpp): any address and any length.

    ProbeResultCode ReadMemory(uint32_t address, ByteSpan bytes);
    ProbeResultCode WriteMemory(uint32_t address, ConstByteSpan bytes);
    ProbeResultCode ReadWord(uint32_t address, uint32_t& value);
    ProbeResultCode WriteWord(uint32_t address, uint32_t value) { return WriteMemory(address, BytesOf(value)); }

    // The core (probe_core.cpp).

    /// The debug port's IDCODE comes first.
    ProbeResultCode ReadIdCodes(std::array<uint32_t, 2>& codes);
    ProbeResultCode ReadDebugRegister(uint32_t address, uint32_t& value);
    ProbeResultCode WriteDebugRegister(uint32_t address, uint32_t value);
    ProbeResultCode ReadCoreRegister(CoreRegister number, uint32_t& value);
    ProbeResultCode WriteCoreRegister(CoreRegister number, uint32_t value);
    ProbeResultCode GetCoreStatus(CoreStatus& status);
    ProbeResultCode Halt(bool wait);
    ProbeResultCode ResetAndHalt(bool useNrst);
    ProbeResultCode RunCore(bool maskInterrupts = false);

    // Breakpoints (probe_breakpoints.cpp).

    /// In RAM it replaces the instruction for good; elsewhere it takes a comparator until the link is closed.
    ProbeResultCode AddBreakpoint(uint32_t address);

private:
    enum class Mode : uint8_t { Dfu, MassStorage, Debug, Bivo };
    struct ClockChoice;

    struct FpbSlot {
        uint32_t address;
        bool bothHalfwords;
    };
    struct FpbInfo {
        bool known = false;
        bool revision2 = false;
        size_t comparators = 0;
    };

    ProbeResultCode LoadDriver(const platform::Path& folder);
    ProbeResultCode OpenUsb(int instance);
    ProbeResultCode GetVersion();
    ProbeResultCode CheckFirmware() const;
    void CloseUsb();
    [[nodiscard]] bool IsV2From(int firmware) const { return isV2_ && firmware_ >= firmware; }
    [[nodiscard]] bool HasCurrentDebugCommands() const { return probeVersion_ >= 2 && firmware_ >= 15; }

    ProbeResultCode SendCommand(const ProbeCommand& command);
    /// Sends a command whose answer starts with a status word, and judges that.
    ProbeResultCode Query(ProbeCommand command, ByteSpan answer);
    ProbeResultCode Execute(const ProbeCommand& command);
    ProbeResultCode QueryWord(const ProbeCommand& command, uint32_t& value);
    static ProbeResultCode DecodeStatus(const ProbeCommand& command, uint32_t status);

    ProbeResultCode GetCurrentMode();
    ProbeResultCode LeaveOtherModes();
    ProbeResultCode SetClock(const ClockChoice& choice, size_t index);
    ProbeResultCode PrepareLines(Protocol protocol, ConnectMode mode);
    ProbeResultCode EnterDebug(Protocol protocol);
    void Disconnect();

    ProbeResultCode Transfer(const ProbeCommand& command);
    ProbeResultCode ReadMemory_32Bit(uint32_t address, ByteSpan bytes);
    ProbeResultCode WriteMemory_32Bit(uint32_t address, ConstByteSpan bytes);
    ProbeResultCode ReadMemory_8Bit(uint32_t address, ByteSpan bytes);
    ProbeResultCode WriteMemory_8Bit(uint32_t address, ConstByteSpan bytes);

    ProbeResultCode RequestHalt();
    ProbeResultCode WaitForReset();
    ProbeResultCode EnterReset(bool useNrst);
    ProbeResultCode AwaitHaltAfterReset();

    ProbeResultCode ReadFpbInfo();
    ProbeResultCode SetHardwareBreakpoint(uint32_t address);
    ProbeResultCode EnableFpb(size_t index);

    std::unique_ptr<ProbeDriver> driver_;
    std::mutex commandLock_;
    int probeCount_ = 0;  ///< Stays 0 until an enumeration has succeeded.
    bool opened_ = false;
    bool connected_ = false;

    bool isV2_ = false;
    int probeVersion_ = 0;
    int firmware_ = 0;  ///< The version of the debug firmware, "J".

    Mode mode_ = Mode::Dfu;
    uint8_t dfuState_ = 0;
    size_t swdClock_ = 1;
    size_t jtagClock_ = 3;

    FpbInfo fpb_;
    std::vector<FpbSlot> fpbSlots_;
};

}  // namespace kelmora::jtagswd
