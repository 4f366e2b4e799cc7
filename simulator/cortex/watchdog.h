#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "simulator/cortex/chip_model.h"

namespace kelmora::sim::cortex {

/// An independent watchdog. It counts down on its own slow oscillator, and once started nothing stops it: unless its
/// key register is given the reload key in time, it resets the chip. The bench starts one only where the chip's options
/// say that it starts at reset; there is no key that starts it by software.
class Watchdog {
public:
    /// Where it lies, and the debug register bit that stops it while the core is halted.
    struct Place {
        uint32_t key;
        uint32_t prescaler;
        uint32_t reload;
        uint32_t status;
        uint32_t freezeRegister;  ///< 0: the core's halt never stops it.
        uint32_t freezeBit;
    };

    static constexpr uint32_t kMicrosecondsPerCount = 125;  ///< At 32 kHz, by the smallest prescaler, 4.
    static constexpr uint32_t kLargestReload = 0xFFF;

    explicit Watchdog(const Place& place) : place_(place) {}

    [[nodiscard]] const Place& Where() const { return place_; }

    /// Back to the reset values; it runs when `started`.
    void Reset(bool started);

    /// Whole words; nothing, or false, for an address that is not one of its registers.
    [[nodiscard]] std::optional<uint32_t> Read(uint32_t address) const;
    bool Write(uint32_t address, uint32_t value);

    /// Lets time go by. True when the count has run out, which resets the chip.
    [[nodiscard]] bool Pass(uint32_t microseconds);

    [[nodiscard]] bool IsRunning() const { return running_; }

private:
    [[nodiscard]] uint32_t CountTime() const { return kMicrosecondsPerCount << prescaler_; }

    Place place_;
    bool running_ = false;
    bool open_ = false;  ///< The access key has opened the prescaler and reload registers.
    uint32_t prescaler_ = 0;
    uint32_t reload_ = kLargestReload;
    uint32_t count_ = kLargestReload;
    uint32_t sinceCount_ = 0;  ///< Microseconds since the last count.
};

/// How often a chip's watchdogs have reset it. The count lives beside the chip's memories, in decimal, in the file
/// "watchdog-resets", so that a test can tell a job during which the chip was reset behind the user's back.
class WatchdogResets {
public:
    /// Goes on from the stored count; without the file, from 0.
    WatchdogResets(const Bench& bench, std::string chip);

    void Count() { ++count_; }
    void Store() const;

private:
    const Bench& bench_;
    std::string chip_;
    uint64_t count_ = 0;
};

/// A chip's independent watchdogs, in the order of the options that start them. `identification` is the address of the
/// device identifier, beside which the debug unit keeps its settings.
[[nodiscard]] std::vector<Watchdog> WatchdogsOf(const ChipModel& model, uint32_t identification);

}  // namespace kelmora::sim::cortex
