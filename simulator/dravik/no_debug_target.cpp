#include "simulator/debug_target.h"

namespace kelmora::sim {

// For the builds that have no Cortex-M core.
std::unique_ptr<DebugTarget> PowerUpDebugTarget(const Bench& /*bench*/) {
    return nullptr;
}

}  // namespace kelmora::sim
