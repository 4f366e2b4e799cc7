#pragma once

#include <optional>
#include <utility>

#include "platform/clock.h"
#include "plugin-jtagswd/device/routine_table.h"
#include "plugin-jtagswd/probe/probe_link.h"

namespace kelmora::jtagswd {

/// Runs the routines in the target's RAM. It goes by the chip that it finds, whatever device has been selected.
class cFlashLoader {
public:
    /// The routines' files lie in `folder`.
    cFlashLoader(cProbeLink& link, platform::Path folder) : link_(link), folder_(std::move(folder)) {}

    /// Comes before everything else, after each connection.
    ProbeResultCode IdentifyDevice();

    /// The bits programmed at a time; 0 for a loader that has no choice.
    [[nodiscard]] uint32_t Parallelism() const { return parallelism_; }
    void SetParallelism(uint32_t bits) { parallelism_ = bits; }

    /// With `erase`, the pages or sectors that start in the range are erased first.
    ProbeResultCode ProgramFlash(uint32_t address, ConstByteSpan data, bool erase);

    /// NotBlank comes with the first byte that is not.
    ProbeResultCode BlankCheck(uint32_t first, uint32_t last, uint32_t& firstNonBlank);

    ProbeResultCode WriteOptionByte(uint32_t value, uint32_t address);

private:
    ProbeResultCode ReadDeviceId(uint32_t& id);

    ProbeResultCode Download(ConstByteSpan image);
    ProbeResultCode Download(const RoutineFile& file);
    ProbeResultCode AddBreakpoints(const RoutineLayout& layout);
    /// Starts a routine and waits until the core stops; a routine that takes too long is left running.
    ProbeResultCode Run(const RoutineLayout& layout, platform::Duration timeout, platform::Duration pause,
                        bool refreshWindowWatchdog, uint32_t& stopAddress);
    ProbeResultCode RunToDone(const RoutineLayout& layout, platform::Duration timeout, platform::Duration pause);

    ProbeResultCode PrepareLoader(const RoutineFile& loader);
    ProbeResultCode ProgramChunk(const RoutineLayout& layout, uint32_t start, ConstByteSpan data, bool erase);
    [[nodiscard]] std::optional<uint32_t> SectorIndex(uint32_t address) const;

    ProbeResultCode RefreshIndependentWatchdogs();
    ProbeResultCode RefreshWindowWatchdog();

    cProbeLink& link_;
    platform::Path folder_;
    Chip chip_;
    uint32_t parallelism_ = 0;
};

}  // namespace kelmora::jtagswd
