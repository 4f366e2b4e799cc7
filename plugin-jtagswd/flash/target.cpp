/*
 * Drives the one selected chip through the probe link: opens the tool, connects and prepares the
 * chip, then reads, blank-checks, starts or resets it. Two flags tie the calls together, one for
 * an open tool and one for a chip that has been set up, and IsReady wants both. OpenTool normally
 * comes first and InitTarget after it; closing the tool drops both flags, so the set-up has to be
 * run again. Reads and blank checks refresh the hardware watchdogs first, going by the protection
 * state, which has to be filled in by then.
 */
#include "plugin-jtagswd/flash/target.h"

#include <algorithm>

#include "common/chip_keys.h"
#include "platform/user.h"
#include "plugin-jtagswd/device/family_table.h"
#include "plugin-jtagswd/flash/flash_unlock.h"
#include "plugin-jtagswd/probe/cortex_m.h"

namespace kelmora::jtagswd {
namespace {

using namespace std::chrono_literals;

// One row of the table that turns a probe result into a status for the caller, the value of
// toolConnected_, and a text for the log, where null means that nothing is logged.
struct Opening {
    ProbeResultCode result;
    ToolStatus status;
    bool connected;
    const char* text;
};

// A core that did not halt still counts as a good opening. NoTarget reports a failure but leaves
// the tool marked as open, so the next OpenTool returns Ok without trying again.
constexpr Opening kOpenings[] = {
    {ProbeResultCode::Ok, ToolStatus::Ok, true, nullptr},
    {ProbeResultCode::NotHalted, ToolStatus::Ok, true, nullptr},
    {ProbeResultCode::FirmwareNotLatest, ToolStatus::FirmwareNotLatest, true, nullptr},
    {ProbeResultCode::NoDriver, ToolStatus::NoDriver, false, "Dravik DLL not found."},
    {ProbeResultCode::CannotOpen, ToolStatus::NoProbe, false, "Dravik tool not connected."},
    {ProbeResultCode::FirmwareTooOld, ToolStatus::FirmwareTooOld, false,
     "Dravik tool found but firmware not up to date for this KELMORA version."},
    {ProbeResultCode::UsbError, ToolStatus::UsbError, false, "Dravik usb error."},
    {ProbeResultCode::NoTarget, ToolStatus::NoTarget, true, "Dravik tool found but no device connected to the tool."},
    {ProbeResultCode::UnknownTarget, ToolStatus::UnknownTarget, false, "Dravik error (unknown mcu target)."},
    {ProbeResultCode::CommandFailed, ToolStatus::Other, false, "Dravik error."},
};
// Stands in for a result without a row. Its own result field is never looked at.
constexpr Opening kUnknownOpening{{}, ToolStatus::Other, false, "Dravik unknown error."};

// An address of 0 means that the chip has no such watchdog, which counts as success. The access
// key must go in first, because it is what opens the prescaler register, one word further on, for
// writing.
bool SlowDownWatchdog(RegisterAccess target, uint32_t keyRegister) {
    constexpr uint32_t kLargestPrescaler = 7;
    return keyRegister == 0
        || (target.Write(keyRegister, KELMORA_WATCHDOG_ACCESS_KEY, "Error writing in WDG KR Register.")
            && target.Write(keyRegister + 4, kLargestPrescaler, "Error writing in WDG PR Register."));
}

// The window is widened before the counter is reloaded, since a window watchdog answers a reload
// outside its window with a reset of the chip.
bool SlowDownWindowWatchdog(RegisterAccess target, uint32_t controlRegister) {
    constexpr uint32_t kSlowestAndWidestWindow = 0x1FF;
    return controlRegister == 0
        || (target.Write(controlRegister + 4, kSlowestAndWidestWindow, "Error writing in WWDG CFR Register.")
            && target.Write(controlRegister, Watchdogs::kLongestWindowCount, "Error writing in WWDG CR Register."));
}

// The register lies at a family-specific offset from the device ID register. The write replaces it
// whole, so the bits that are not in freeze.bits become zero.
bool FreezeWatchdogsWhileHalted(RegisterAccess target, const DeviceSettings& device) {
    const WatchdogFreeze& freeze = FamilyOf(device.chip).freeze;
    return target.Write(device.deviceIdAddress + freeze.offset, freeze.bits,
                        Format("Error writing in %s Register.", freeze.name));
}

}  // namespace

ToolStatus Target::OpenTool() {
    if (toolConnected_) return ToolStatus::Ok;
    link_.Close();
    // The log gets its file before the link is opened, so that a failed opening is recorded there
    // too.
    ErrorLog().SetDumpFile(folder_ / "Error.log", true);

    const ProbeResultCode result = link_.OpenAndConnect(LinkProtocol(), folder_, WayToConnect(), tool.instance);
    const Opening* known = std::ranges::find(kOpenings, result, &Opening::result);
    const Opening& opening = known != std::end(kOpenings) ? *known : kUnknownOpening;
    if (opening.text) LogFailure(opening.text);
    toolConnected_ = opening.connected;
    return opening.status;
}

void Target::CloseTool() {
    link_.Close();
    ForceReconnect();
}

// The link itself stays open here; OpenTool closes it before it opens it again.
void Target::ForceReconnect() {
    toolConnected_ = false;
    initialised_ = false;
}

// Firmware that is merely not the latest is good enough to go on with. NoTarget is not, although
// OpenTool then marks the tool as open.
bool Target::ReopenTool() {
    CloseTool();
    const ToolStatus status = OpenTool();
    return status == ToolStatus::Ok || status == ToolStatus::FirmwareNotLatest;
}

ConnectMode Target::WayToConnect() const {
    return FamilyOf(device.chip).connectThenReset ? ConnectMode::ThenReset : ConnectMode::UnderReset;
}

bool Target::InitTarget() {
    // A reset would bring the new read protection into force, and the options could no longer be verified.
    if (requests.readProtection && initialised_) return true;

    // Keeps IsReady false while the steps below run.
    initialised_ = false;
    // The chain stops at the first failure, so the watchdog registers and the RAM are written only
    // on a chip that has passed the device check.
    initialised_ = Connect() && Check(loader_.IdentifyDevice(), "Error checking device.") && TameWatchdogs()
        && ChooseParallelism() && InitialiseRam();
    return initialised_;
}

// Tries the link as it stands, and only if that fails closes the tool, opens it again and connects
// once more. If this fails too, the tool is closed, so that the next OpenTool starts from scratch
// instead of returning early.
bool Target::Connect() {
    if (Succeeded(link_.Connect(LinkProtocol(), WayToConnect()))) return true;

    const bool connected = (ReopenTool() || LogFailure("Error initializing tool."))
        && Check(link_.Connect(LinkProtocol(), WayToConnect()), "Error resetting and initializing device.");
    if (!connected) CloseTool();
    return connected;
}

bool Target::TameWatchdogs() {
    const Family& family = FamilyOf(device.chip);
    if (family.skipsWatchdogSetUp) return true;
    const Watchdogs& watchdogs = family.watchdogs;
    return SlowDownWatchdog(Registers(), watchdogs.secondIndependent)
        && SlowDownWatchdog(Registers(), watchdogs.independent) && SlowDownWindowWatchdog(Registers(), watchdogs.window)
        && FreezeWatchdogsWhileHalted(Registers(), device);
}

// At 3.3 V the parallelism becomes 32, at 2.5 V 16 and at 1.8 V 8. A voltage that stays at 0 also
// ends at 8, the most cautious choice. Without a measurement the loader keeps the setting it has.
bool Target::ChooseParallelism() {
    voltageMeasured_ = FamilyOf(device.chip).voltageDecides && link_.IsV2();
    if (!voltageMeasured_) return true;

    float volts = 0;
    if (!Check(link_.ReadTargetVoltage(volts), "Error getting target voltage.")) return false;
    loader_.SetParallelism(volts >= 2.64F ? 32 : volts >= 2.04F ? 16 : 8);
    return true;
}

// The RAM of these chips has parity bits, which are wrong until it has been written.
bool Target::InitialiseRam() {
    // Static, so that the 4 KiB do not land on the stack. Only this much from the start of RAM is
    // written.
    static constexpr std::array<uint8_t, 4_KiB> kZeros{};
    return !device.chip.quirks.ramParity
        || Check(link_.WriteMemory(KELMORA_RAM_START, kZeros), "Error initializing RAM.");
}

bool Target::RefreshWatchdogs() {
    const Watchdogs& watchdogs = FamilyOf(device.chip).watchdogs;
    // A watchdog that does not run from reset, or that has no address in the family table, counts
    // as refreshed.
    const auto refresh = [this](bool running, uint32_t address, uint32_t value, const char* failure) {
        return !running || Registers().WriteIfPresent(address, value, failure);
    };

    if (!refresh(protection.iwdgHardware, watchdogs.independent, KELMORA_WATCHDOG_RELOAD_KEY,
                 "Error while refreshing watchdog.")
        || !refresh(protection.iwdg2Hardware, watchdogs.secondIndependent, KELMORA_WATCHDOG_RELOAD_KEY,
                    "Error while refreshing watchdog2.")) {
        // When an independent watchdog could not be served, the chip no longer counts as set up,
        // and IsReady stays false until InitTarget has run again. A failure at the window watchdog
        // below only returns false.
        initialised_ = false;
        return false;
    }
    return refresh(protection.wwdgHardware, watchdogs.window, Watchdogs::kLongestWindowCount,
                   "Error while refreshing window watchdog.");
}

bool Target::Unlock() {
    return UnlockFlash(Registers(), device);
}

ReadStatus Target::ReadData(uint32_t address, ByteSpan bytes) {
    if (!RefreshWatchdogs()) return ReadStatus::Failed;
    // Only a read of exactly one byte is checked against its complement. A longer read of the same
    // option area takes the plain path and never reports a mismatch.
    if (bytes.size() == 1 && device.IsOptionAddress(address)) return ReadOptionByte(address, bytes.front());
    return Check(link_.ReadMemory(address, bytes), "Error while reading device.") ? ReadStatus::Ok : ReadStatus::Failed;
}

// Leaves value untouched on failure. Four bytes never take the option byte path, so a complement
// mismatch cannot occur here.
bool Target::ReadWord(uint32_t address, uint32_t& value) {
    std::array<uint8_t, 4> bytes{};
    if (ReadData(address, bytes) != ReadStatus::Ok) return false;
    value = WordAt(bytes);
    return true;
}

ReadStatus Target::ReadOptionByte(uint32_t address, uint8_t& byte) {
    if (!Check(link_.ReadMemory(address, {&byte, 1}), "Error while reading option byte.")) return ReadStatus::Failed;
    const Family& family = FamilyOf(device.chip);
    const uint32_t offset = family.complementOffset;
    // An offset of 0 marks a family that keeps no complements, so the byte is taken as read.
    if (offset == 0) return ReadStatus::Ok;

    uint8_t complement = 0;
    if (!Check(link_.ReadMemory(address + offset, {&complement, 1}), "Error while reading complemented option byte.")) {
        return ReadStatus::Failed;
    }
    // The AND gives 0xFF only if both bytes are 0xFF, as after an erase. Otherwise the pair must
    // differ in every bit: 0xA5 with 0x5A gives 0xFF and passes, 0xA5 with 0x5B gives 0xFE and is
    // a mismatch. The byte has been handed over in either case.
    const bool erased = family.erasedPairIsValid && (byte & complement) == 0xFF;
    return erased || (byte ^ complement) == 0xFF ? ReadStatus::Ok : ReadStatus::ComplementMismatch;
}

BlankStatus Target::BlankCheckRange(uint32_t first, uint32_t last, uint32_t& firstNonBlank) {
    if (!RefreshWatchdogs()) return BlankStatus::Error;
    switch (loader_.BlankCheck(first, last, firstNonBlank)) {
        case ProbeResultCode::Ok: return BlankStatus::Blank;
        case ProbeResultCode::NotBlank: return BlankStatus::NotBlank;
        default: return BlankStatus::Error;
    }
}

bool Target::WriteRamImage(uint32_t address, ConstByteSpan image) {
    return Check(link_.WriteMemory(address, image), "Error while writing in RAM.");
}

// Needs a halted core, as its registers cannot be written while it runs; hence RunCore comes last.
// The vector table is set to the start of RAM whatever pc is, so the image must have its table
// there.
bool Target::StartInRam(uint32_t pc, uint32_t stackPointer) {
    const bool started = Check(link_.WriteCoreRegister(CoreRegister::Pc, pc), "Error writing PC reg.")
        && Check(link_.WriteCoreRegister(CoreRegister::Msp, stackPointer), "Error writing MSP reg.")
        && Check(link_.WriteCoreRegister(CoreRegister::Xpsr, cortex::kThumbState), "Error writing XPSR reg.")
        && Registers().Write(cortex::kVtor, KELMORA_RAM_START, "Error writing NVIC reg.") && Succeeded(link_.RunCore());
    // When an earlier step fails, this text follows the one that the step has logged.
    return started || LogFailure("Error while running device.");
}

// A chip that is not ready is left alone, and that counts as success. Families without a reload
// bit get a plain reset without NRST and keep their connection; the others lose it and must be
// connected and set up again.
bool Target::ResetDevice() {
    if (!IsReady()) return true;
    const uint32_t reloadBit = FamilyOf(device.chip).optionReload;
    if (reloadBit == 0) return Check(link_.ResetAndHalt(false), "Error resetting device.");
    if (!ReloadOptions(reloadBit)) return false;

    CloseTool();
    return requests.Any() || (ReopenTool() && InitTarget());
}

bool Target::ReloadOptions(uint32_t reloadBit) {
    const StatusBits& bits = FamilyOf(device.chip).status;
    const FlashRegisters& flash = device.registers;
    uint32_t status = 0;
    uint32_t control = 0;

    // The flash must be unlocked before its control register takes the reload bit. A leftover
    // end-of-operation flag is cleared by writing a one to it, and the control register is read so
    // that its other bits are kept.
    const bool ready = Unlock() && Registers().Read(flash.status, status, "Error reading Flash SR register.")
        && (!(status & bits.busy) || LogFailure("Error: Flash busy."))
        && (!(status & bits.endOfOperation)
            || Registers().Write(flash.status, bits.endOfOperation, "Error writing Flash SR register."))
        && Registers().Read(flash.control, control, "Error reading Flash CR register.");
    if (!ready) return false;

    static_cast<void>(link_.WriteWord(flash.control, control | reloadBit));  // The chip resets before it can answer.
    // Gives the chip time to come out of its reset before the caller opens the tool again.
    platform::WaitResponsively(20ms);
    return true;
}

RunStatus Target::RunAfterVerify() {
    if (!IsReady()) return RunStatus::Stopped;
    CoreStatus status{};
    if (!Succeeded(link_.RunCore()) || !Succeeded(link_.GetCoreStatus(status))) {
        LogFailure("Error Running Core of device.");
        return RunStatus::Failed;
    }
    // The status is read once, straight after the start. Anything but Running counts as Stopped,
    // so a core that is already asleep or locked up does too.
    return status == CoreStatus::Running ? RunStatus::Running : RunStatus::Stopped;
}

}  // namespace kelmora::jtagswd
