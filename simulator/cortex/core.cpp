/*
 * Runs Thumb code in a Unicorn engine, a given number of instructions at a time. RAM is mapped
 * straight to its Memory's bytes, while flash, peripherals and system registers are windows whose
 * accesses become calls to the Bus. Run turns flash into executable ROM when the program counter
 * lies there, and back into a window when it does not. Callbacks record why they stop the engine
 * in stop_, which Run returns. Run reports a fault until Reset or a write of xPSR has set thumb_.
 */
#include "simulator/cortex/core.h"

#include <unicorn/unicorn.h>

#include <array>
#include <stdexcept>
#include <utility>

namespace kelmora::sim::cortex {
namespace {

enum RegisterNumber : uint8_t { kPc = 15, kXpsr = 16, kMsp = 17 };

// The index is the debug unit's register number, so the order is fixed: RegisterNumber relies on
// PC at 15, xPSR at 16 and MSP at 17.
constexpr std::array kRegisters{UC_ARM_REG_R0,  UC_ARM_REG_R1,   UC_ARM_REG_R2,  UC_ARM_REG_R3, UC_ARM_REG_R4,
                                UC_ARM_REG_R5,  UC_ARM_REG_R6,   UC_ARM_REG_R7,  UC_ARM_REG_R8, UC_ARM_REG_R9,
                                UC_ARM_REG_R10, UC_ARM_REG_R11,  UC_ARM_REG_R12, UC_ARM_REG_SP, UC_ARM_REG_LR,
                                UC_ARM_REG_PC,  UC_ARM_REG_XPSR, UC_ARM_REG_MSP, UC_ARM_REG_PSP};

constexpr uint32_t kThumbBit = 1U << 24;
constexpr uint32_t kBreakpointInterrupt = 7;
constexpr uint32_t kNowhere = 0xFFFFFFFF;

void Check(uc_err result) {
    if (result != UC_ERR_OK) throw std::runtime_error(uc_strerror(result));
}

}  // namespace

void Core::Closer::operator()(uc_struct* engine) const {
    uc_close(engine);
}

void Core::Closer::operator()(uc_context* context) const {
    uc_context_free(context);
}

Core::Core(Bus& bus, Memory& ram, Memory& flash) : bus_(bus), ram_(ram), flash_(flash) {
    uc_engine* engine = nullptr;
    Check(uc_open(UC_ARCH_ARM, static_cast<uc_mode>(UC_MODE_THUMB | UC_MODE_MCLASS), &engine));
    // Owned at once, so that a throw from a later Check still closes the engine.
    engine_.reset(engine);

    const Range ramRange = ram.Addresses();
    Check(uc_mem_map_ptr(engine, ramRange.start, ramRange.size, UC_PROT_ALL, ram.Bytes().data()));

    const uint32_t flashEnd = flash.Addresses().start + flash.Addresses().size;
    // The flash must stay first, because MapFlash takes front(). The second window fills the gap
    // up to RAM: with 128 KiB of flash it starts at 0x08020000 and is 0x17FE0000 bytes long.
    // Unicorn keeps pointers to these elements, so the vector must not be resized once they are
    // mapped.
    windows_ = {{this, flash.Addresses()},
                {this, {flashEnd, ramRange.start - flashEnd}},
                {this, {0x40000000, 0x20000000}},
                {this, {0xE0000000, 0x100000}}};
    for (Window& window : windows_) MapWindow(window);

    const uc_cb_hookintr_t interrupted = [](uc_engine*, uint32_t number, void* core) {
        static_cast<Core*>(core)->StopFor(number == kBreakpointInterrupt ? Stop::kBreakpoint : Stop::kFault);
    };
    uc_hook hook = 0;
    Check(uc_hook_add(engine, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(interrupted), this, 1, 0));

    uc_context* context = nullptr;
    Check(uc_context_alloc(engine, &context));
    resetState_.reset(context);
    Check(uc_context_save(engine, context));
}

void Core::MapWindow(Window& window) {
    const auto read = [](uc_engine*, uint64_t offset, unsigned size, void* data) -> uint64_t {
        const Window& from = *static_cast<Window*>(data);
        const auto value = from.core->bus_.Read(from.range.start + static_cast<uint32_t>(offset), size);
        if (!value) from.core->StopFor(Stop::kFault);
        return value.value_or(0);
    };
    const auto write = [](uc_engine*, uint64_t offset, unsigned size, uint64_t value, void* data) {
        const Window& to = *static_cast<Window*>(data);
        // After a fault the core may still finish a few instructions; they must leave no trace.
        if (to.core->stop_ == Stop::kFault) return;
        if (!to.core->bus_.Write(to.range.start + static_cast<uint32_t>(offset), size, static_cast<uint32_t>(value))) {
            to.core->StopFor(Stop::kFault);
        }
    };
    Check(uc_mmio_map(engine_.get(), window.range.start, window.range.size, read, &window, write, &window));
}

// Unicorn cannot execute what it reaches through the bus, so for code that runs from flash the flash is plain ROM.
void Core::MapFlash(bool executable) {
    if (executable == flashExecutable_) return;
    flashExecutable_ = executable;

    const Range range = flash_.Addresses();
    // Otherwise blocks translated while the flash was ROM could run again after its contents have
    // changed.
    if (!executable) ForgetCode(range.start, range.start + range.size);
    Check(uc_mem_unmap(engine_.get(), range.start, range.size));
    if (executable) {
        Check(
            uc_mem_map_ptr(engine_.get(), range.start, range.size, UC_PROT_READ | UC_PROT_EXEC, flash_.Bytes().data()));
    } else {
        MapWindow(windows_.front());
    }
}

void Core::ForgetCode(uint32_t start, uint32_t end) {
    Check(uc_ctl_remove_cache(engine_.get(), uint64_t{start}, uint64_t{end}));
}

// Widens a single span: 4 bytes at 0x20000000 and 4 at 0x20000100 give 0x20000000 to 0x20000104.
// The next Run drops the code translated from it and empties the span.
void Core::NoteRamWrite(uint32_t address, uint32_t size) {
    staleStart_ = std::min(staleStart_, address);
    staleEnd_ = std::max(staleEnd_, address + size);
}

void Core::StopFor(Stop reason) {
    if (stop_ == Stop::kStillRunning) stop_ = reason;
    uc_emu_stop(engine_.get());
}

void Core::Reset(uint32_t stack, uint32_t start) {
    MapFlash(false);
    // This overwrites the registers, so the stack and the start must be set after it.
    Check(uc_context_restore(engine_.get(), resetState_.get()));
    SetRegister(kMsp, stack);
    SetRegister(kPc, start);
    thumb_ = (start & 1) != 0;
}

Core::Stop Core::Run(size_t instructions) {
    const uint32_t pc = Pc();
    const bool inFlash = flash_.Holds(pc, 2);
    if (!thumb_ || !(inFlash || ram_.Holds(pc, 2))) return Stop::kFault;

    MapFlash(inFlash);
    if (staleStart_ < staleEnd_) ForgetCode(std::exchange(staleStart_, UINT32_MAX), std::exchange(staleEnd_, 0));

    stop_ = Stop::kStillRunning;
    const uc_err result = uc_emu_start(engine_.get(), pc | 1, kNowhere, 0, instructions);
    // Code in RAM that jumps to flash meets a window, from which nothing can be fetched. That is
    // no fault: stop_ is returned as it stands, and the next Run finds the counter in flash and
    // maps it as ROM.
    const bool enteredFlash = result == UC_ERR_FETCH_PROT && !inFlash && flash_.Holds(Pc(), 2);
    return result == UC_ERR_OK || enteredFlash ? stop_ : Stop::kFault;
}

uint32_t Core::Pc() const {
    return Register(kPc).value_or(0);
}

std::optional<uint32_t> Core::Register(uint8_t number) const {
    uint32_t value = 0;
    if (number >= kRegisters.size() || uc_reg_read(engine_.get(), kRegisters[number], &value) != UC_ERR_OK) {
        return std::nullopt;
    }
    // The T bit comes from thumb_, because SetRegister makes every PC odd for Unicorn and the
    // engine's own bit would hide an even start address.
    return number == kXpsr ? (value & ~kThumbBit) | (thumb_ ? kThumbBit : 0) : value;
}

bool Core::SetRegister(uint8_t number, uint32_t value) {
    if (number == kXpsr) thumb_ = (value & kThumbBit) != 0;
    if (number == kPc) value |= 1;
    if (number == kMsp) value &= ~3U;
    return number < kRegisters.size() && uc_reg_write(engine_.get(), kRegisters[number], &value) == UC_ERR_OK;
}

}  // namespace kelmora::sim::cortex
