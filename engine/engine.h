#pragma once

#include <string>

#include "engine/demo_hardware_context.h"

namespace kelmora::engine {

/// The library's state: the real and the demo context, and which of them is current.
class Engine {
public:
    int SelectHard(const std::string& hardware, const std::string& protocol, bool demo);
    bool SelectDevice(const std::string& device);
    bool SetProtection(std::string_view name, int value);

    /// Whichever context is current: the program sets the modes before it selects anything.
    bool SetProgMode(uint8_t code, int value) { return real_.SetProgMode(code, value); }
    void SetRomDeviceMode(int mode) { real_.SetRomDeviceMode(mode); }

    [[nodiscard]] HardwareContext& Context() { return *current_; }

    /// These report what is missing.
    [[nodiscard]] bool RequireHardware() const;
    [[nodiscard]] MemoryArea* RequireArea(int index);
    /// The same, saying which device lacks the area.
    [[nodiscard]] MemoryArea* RequireAreaOfDevice(int index);

private:
    HardwareContext real_;
    DemoHardwareContext demo_;
    HardwareContext* current_ = &demo_;
};

}  // namespace kelmora::engine
