#pragma once

#include "common/dravik_driver.h"
#include "simulator/bench.h"

namespace kelmora::sim {

/// The probe's single-wire commands, class F4, apart from entering and leaving the mode. None is served yet.
class BivoCommands {
public:
    explicit BivoCommands(Bench& /*bench*/) {}

    /// False is a failed USB transfer.
    bool Serve(probe_request_t& /*request*/) { return false; }
};

}  // namespace kelmora::sim
