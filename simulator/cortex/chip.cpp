// A QOR32: the core, its memories and its peripherals on one bus, behind the debug port.
#include "simulator/cortex/debug_unit.h"
#include "simulator/cortex/flash_controller.h"
#include "simulator/cortex/peripherals.h"
#include "simulator/cortex/watchdog.h"
#include "simulator/debug_target.h"

namespace kelmora::sim::cortex {
namespace {

constexpr uint32_t kIdCode = 0x2BA01477;
constexpr Range kBackupRegisters{0x40006C00, 64};

/// One USB round trip, which is the bench's unit of time, and about what a core gets done in it.
constexpr uint32_t kMicrosecondsPerCommand = 1000;
constexpr size_t kInstructionsPerCommand = 200'000;

class Chip final : public DebugTarget, private Bus {
public:
    Chip(const ChipModel& model, const Bench& bench)
        : bench_(bench),
          name_(NameOf(model)),
          ram_({kRamStart, model.ramKiB * kKiB}, 0),
          controller_(FlashController::PowerUp(model, bench)),
          peripherals_(model, bench),
          watchdogs_(WatchdogsOf(model, peripherals_.Identification())),
          watchdogResets_(bench, name_) {
        ram_.Load(bench, name_, "ram.bin");
        backup_.Load(bench, name_, "backup.bin");
        Restart();
    }

    ~Chip() override {
        controller_->Store(bench_);
        ram_.Store(bench_, name_);
        backup_.Store(bench_, name_);
        watchdogResets_.Store();
    }

    void PassTime() override {
        ResetIfRequested();
        if (debug_.IsRunning()) debug_.CoreStopped(core_.Run(kInstructionsPerCommand));
        ResetIfRequested();
        LetWatchdogsCount();
    }

    void HoldReset(bool held) override {
        if (held) {
            debug_.EnterReset();
            Restart();
        } else if (debug_.IsInReset()) {
            debug_.LeaveReset();
        }
    }

    std::optional<uint32_t> Connect() override {
        return controller_->IsSealed() ? std::nullopt : std::optional(kIdCode);
    }

    [[nodiscard]] bool Answers() const override { return !(controller_->IsSealed() && controller_->SealsAtOnce()); }

    std::optional<uint32_t> Read(uint32_t address, uint32_t size) override {
        if (const auto value = controller_->Read(address, size)) return value;
        if (ram_.Holds(address, size)) return ram_.Get(address, size);
        if (backup_.Holds(address, size)) return backup_.Get(address, size);

        auto word = debug_.Read(address & ~3U);
        if (!word) word = ReadWatchdog(address & ~3U);
        if (!word) word = peripherals_.Read(address & ~3U);
        return word && size < 4 ? Field(*word, address % 4 * 8, size * 8) : word;
    }

    bool Write(uint32_t address, uint32_t size, uint32_t value) override {
        if (ram_.Holds(address, size)) {
            ram_.Set(address, size, value);
            core_.NoteRamWrite(address, size);
            return true;
        }
        if (peripherals_.FlashClockRuns() && controller_->Write(address, size, value)) return true;
        if (backup_.Holds(address, size)) {
            backup_.Set(address, size, value);
            return true;
        }
        return (size == 4 && (debug_.Write(address, value) || WriteWatchdog(address, value)))
            || WritePeripheral(address, size, value);
    }

    std::optional<uint32_t> ReadRegister(uint8_t number) override {
        return debug_.IsHalted() ? core_.Register(number) : std::nullopt;
    }

    bool WriteRegister(uint8_t number, uint32_t value) override {
        return debug_.IsHalted() && core_.SetRegister(number, value);
    }

private:
    bool WritePeripheral(uint32_t address, uint32_t size, uint32_t value) {
        const auto word = peripherals_.Read(address & ~3U);
        const uint32_t shift = address % 4 * 8;
        const uint32_t mask = size < 4 ? (Bit(size * 8) - 1) << shift : ~0U;
        return word && peripherals_.Write(address & ~3U, (*word & ~mask) | (value << shift & mask));
    }

    std::optional<uint32_t> ReadWatchdog(uint32_t address) const {
        for (const Watchdog& watchdog : watchdogs_) {
            if (const auto value = watchdog.Read(address)) return value;
        }
        return std::nullopt;
    }

    bool WriteWatchdog(uint32_t address, uint32_t value) {
        return std::ranges::any_of(watchdogs_, [&](Watchdog& watchdog) { return watchdog.Write(address, value); });
    }

    /// A watchdog that runs out resets the chip, as the reset line would.
    void LetWatchdogsCount() {
        if (debug_.IsInReset()) return;
        bool expired = false;
        for (Watchdog& watchdog : watchdogs_) {
            if (!IsFrozen(watchdog)) expired |= watchdog.Pass(kMicrosecondsPerCommand);
        }
        if (!expired) return;
        watchdogResets_.Count();
        HoldReset(true);
        HoldReset(false);
    }

    [[nodiscard]] bool IsFrozen(const Watchdog& watchdog) const {
        const Watchdog::Place& place = watchdog.Where();
        if (place.freezeRegister == 0 || !debug_.IsHalted()) return false;
        return (peripherals_.Read(place.freezeRegister).value_or(0) & place.freezeBit) != 0;
    }

    void Restart() {
        controller_->Reset();
        peripherals_.Reset();
        const uint32_t started = controller_->WatchdogsStartedAtReset();
        for (size_t i = 0; i < watchdogs_.size(); ++i)
            watchdogs_[i].Reset((started & Bit(static_cast<uint32_t>(i))) != 0);
        core_.Reset(controller_->Flash().Get(kFlashStart), controller_->Flash().Get(kFlashStart + 4));
    }

    void ResetIfRequested() {
        const bool byDebugUnit = debug_.TakeResetRequest();
        const bool byReload = controller_->TakeResetRequest();
        if (!(byDebugUnit || byReload) || debug_.IsInReset()) return;
        HoldReset(true);
        HoldReset(false);
    }

    const Bench& bench_;
    const std::string name_;
    Memory ram_;
    Memory backup_{kBackupRegisters, 0};
    const std::unique_ptr<FlashController> controller_;
    Peripherals peripherals_;
    std::vector<Watchdog> watchdogs_;
    WatchdogResets watchdogResets_;
    DebugUnit debug_;
    Core core_{*this, ram_, controller_->Flash()};
};

}  // namespace
}  // namespace kelmora::sim::cortex

namespace kelmora::sim {

std::unique_ptr<DebugTarget> PowerUpDebugTarget(const Bench& bench) {
    const auto model = cortex::ChipOn(bench);
    return model ? std::make_unique<cortex::Chip>(*model, bench) : nullptr;
}

}  // namespace kelmora::sim
