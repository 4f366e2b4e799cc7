#pragma once

#include "engine/hardware_context.h"

namespace kelmora::engine {

/// Demo mode: every operation succeeds without a plug-in, warns that nothing is done, and leaves the image alone.
class DemoHardwareContext : public HardwareContext {
public:
    DemoHardwareContext();

    bool LoadPlugin(const std::string& /*fileName*/) override { return true; }
    void ReleaseHardware() override;
    void SetProtection(std::optional<std::string_view> /*name*/, int /*value*/) override {}
};

}  // namespace kelmora::engine
