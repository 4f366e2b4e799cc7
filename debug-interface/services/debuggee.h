#pragma once

#include <memory>

#include "debug-interface/chip/chip_config.h"
#include "debug-interface/services/failure.h"
#include "debug-interface/services/mcu_option.h"
#include "debug-interface/target/debug_target.h"

namespace kelmora::mendo {

/// What has happened to the chip that the debugger did not ask for by an export.
struct ChipChanges {
    bool chipReset = false;
    bool memoryWrite = false;
    bool vectorTable = false;
};

/// The chip under debug, as all services know it.
struct Debuggee {
    chip_config_t chip;
    cDmCellSet cells;
    McuOptions options;
    cCpuContext context;
    std::unique_ptr<cDbgTarget> target;
    ChipChanges changes;
    bool configured = false;
    bool hotPlugInit = false;  ///< From the option until the first status poll: the running chip is left alone.

    [[nodiscard]] const McuDescription& Mcu() const { return chip.Mcu(); }
    [[nodiscard]] bool CoreIs(RunState state) const { return target && target->Status().state == state; }

    // These record an error when they answer false.
    [[nodiscard]] bool RequireConfigured() const {
        if (configured) return true;
        // Closing the link has ended the configuration; the debugger must open a link again.
        if (target && !target->IsOpen()) return FailClosed();
        return Fail(Error::ChipNotInitialized);
    }
    [[nodiscard]] bool RequireMcu(const char* operation) const {
        return chip.IsLoaded() || Fail(Error::ChipNotInitialized, "%s: config not set", operation);
    }
    [[nodiscard]] bool RequireTarget(const char* operation) const {
        if (!target) return Fail(Error::NoTarget, "No target selected in %s", operation);
        return target->IsOpen() || FailClosed();
    }
    [[nodiscard]] bool HasOpenLink() const { return target && target->IsOpen(); }
    /// For what the cells keep until a link is opened: a closed one has ended the configuration that they belong to.
    [[nodiscard]] bool RequireLinkNotClosed() const { return !target || target->IsOpen() || FailClosed(); }

    static bool FailClosed() { return Fail(Error::NoTarget, "The link to the target is closed"); }

    /// The core may have stopped since it was last seen running, so then the chip is asked again.
    [[nodiscard]] bool RequireStopped(const char* request) const {
        if (!CoreIs(RunState::Running)) return true;
        if (!target->UpdateCoreStatus()) return false;
        return !CoreIs(RunState::Running) || Fail(Error::CoreRunning, "%s refused: the core is running", request);
    }

    [[nodiscard]] bool IgnoresInHotPlug(const char* request) const {
        if (hotPlugInit) mendoTrace("Ignore %s during hot plug init", request);
        return hotPlugInit;
    }
};

}  // namespace kelmora::mendo
