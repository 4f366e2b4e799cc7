#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "debug-interface/target/cpu_context.h"
#include "debug-interface/target/flash_writer.h"
#include "debug-interface/target/wire_mode.h"

namespace kelmora::mendo {

enum class RunState { Unknown, Running, Halted, Stalled };

enum class StopReason { Reset, UserStop, Bk1, Bk2, Step, ExternalTrigger, SoftwareBreak, ExternalBreak, Unknown };

struct CoreStatus {
    RunState state = RunState::Unknown;
    StopReason reason = StopReason::Reset;  ///< Of the last stall,
    size_t cell = 0;                        ///< and the cell that reported it.
};

/// Keeps the application's state while the core is ours.
class UserContextKeeper {
public:
    virtual bool SaveUserContext() = 0;

    /// Its last step writes the cells, which releases the core if their images say so.
    virtual bool RestoreUserContext() = 0;

    /// After a release that has failed: the core stays ours, as at the break.
    virtual void KeepStopped() = 0;

protected:
    ~UserContextKeeper() = default;
};

/// The one object through which the library reaches the chip.
class cDbgTarget {
public:
    /// `abortPoll` is the one that `link` has been given too.
    cDbgTarget(std::unique_ptr<cBivoLink> link, AbortPoll abortPoll, const chip_config_t& chip, cDmCellSet& cells,
               UserContextKeeper& keeper, const bool& hotPlug);

    [[nodiscard]] cBivoLink& Link() { return *link_; }
    /// While the hot-plug start lasts: the flag is the session's, which the first status poll clears.
    [[nodiscard]] bool IsHotPlug() const { return hotPlug_; }

    /// `configuration` names the emulator's netlist; empty for its default.
    bool OpenLink(const std::string& configuration);
    bool Close(bool keepBivo);
    [[nodiscard]] bool IsOpen() const { return linkOpen_; }

    bool Reset(ResetMode mode);

    /// Asks the chip, and saves the user context when the core has newly stalled.
    bool UpdateCoreStatus();
    [[nodiscard]] const CoreStatus& Status() const { return status_; }

    /// For a reset of our own, after which the user context has been saved.
    void NoteStalledByReset();
    /// After a reset cut short, which may or may not have reset the chip and locked its memories: the next status
    /// takes a stall as new, and the chip is to be asked before the debugger's next write.
    void ForgetStall() {
        status_.state = RunState::Unknown;
        statusInDoubt_ = true;
    }
    [[nodiscard]] bool IsStatusInDoubt() const { return statusInDoubt_; }

    bool StepHard();
    bool Go();
    bool Abort();

    bool ReadContext(cCpuContext& context);
    bool WriteContext(const cCpuContext& context);

    bool ReadMemory(uint32_t address, std::span<uint8_t> bytes);
    bool WriteMemory(uint32_t address, std::span<const uint8_t> bytes);

    /// Has the core fetch again, when it runs next, if it has prefetched any of these bytes.
    void RefreshCode(uint32_t address, size_t length);

    void CreateFlashProg();
    bool ProgramFlash(uint32_t address, std::span<const uint8_t> data);
    bool SetProgMode(CtrleeMode mode);
    bool WaitProgStatus();

private:
    bool Release(bool step);
    bool WasReleased();
    bool FindStopReason();
    void AllowSoftwareBreaks();
    bool ReadMappedContext(cCpuContext& context);
    bool WriteMappedContext(const cCpuContext& context);
    bool FlushPipe();
    bool RequireProgrammer() const;
    bool RequireDebugModule() const;

    std::unique_ptr<cBivoLink> link_;
    AbortPoll abortPoll_;
    const chip_config_t& chip_;
    cDmCellSet& cells_;
    UserContextKeeper& keeper_;
    WireMode wire_;
    std::optional<FlashWriter> flash_;
    CoreStatus status_;
    uint32_t lastPc_ = 0;
    uint32_t releasedPc_ = 0;  ///< As the context of the last release had it.
    const bool& hotPlug_;
    bool linkOpen_ = false;
    bool abortRequested_ = false;
    bool flushPending_ = false;
    bool statusInDoubt_ = false;  ///< Until the chip has told its status since a reset cut short.
};

}  // namespace kelmora::mendo
