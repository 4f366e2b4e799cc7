#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "simulator/cortex/memory.h"

struct uc_struct;
struct uc_context;

namespace kelmora::sim::cortex {

/// Everything that the core reaches apart from RAM. An access fails on a bus fault.
class Bus {
public:
    virtual std::optional<uint32_t> Read(uint32_t address, uint32_t size) = 0;
    virtual bool Write(uint32_t address, uint32_t size, uint32_t value) = 0;

protected:
    ~Bus() = default;
};

/// The processor, played by Unicorn. It takes no exceptions: any fault stops it.
class Core {
public:
    enum class Stop { kStillRunning, kBreakpoint, kFault };

    Core(Bus& bus, Memory& ram, Memory& flash);
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    void Reset(uint32_t stack, uint32_t start);
    Stop Run(size_t instructions);

    /// To be called when anyone but the core has written RAM.
    void NoteRamWrite(uint32_t address, uint32_t size);

    /// By the debug unit's numbers.
    [[nodiscard]] std::optional<uint32_t> Register(uint8_t number) const;
    bool SetRegister(uint8_t number, uint32_t value);

private:
    struct Window {
        Core* core;
        Range range;
    };
    struct Closer {
        void operator()(uc_struct* engine) const;
        void operator()(uc_context* context) const;
    };

    void MapWindow(Window& window);
    void MapFlash(bool executable);
    void ForgetCode(uint32_t start, uint32_t end);
    void StopFor(Stop reason);
    [[nodiscard]] uint32_t Pc() const;

    Bus& bus_;
    Memory& ram_;
    Memory& flash_;
    std::vector<Window> windows_;
    std::unique_ptr<uc_struct, Closer> engine_;
    std::unique_ptr<uc_context, Closer> resetState_;
    bool flashExecutable_ = false;
    bool thumb_ = false;
    uint32_t staleStart_ = UINT32_MAX;
    uint32_t staleEnd_ = 0;
    Stop stop_ = Stop::kStillRunning;
};

}  // namespace kelmora::sim::cortex
