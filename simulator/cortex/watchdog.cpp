#include "simulator/cortex/watchdog.h"

#include <array>
#include <charconv>

#include "common/chip_keys.h"
#include "simulator/cortex/flash_parts.h"

namespace kelmora::sim::cortex {
namespace {

constexpr uint32_t kLargestPrescaler = 7;

// The clocked chips put the key register third, and their debug unit cannot stop the watchdog.
constexpr Watchdog::Place kUsual{0x40003000, 0x40003004, 0x40003008, 0x4000300C, 0, 0};
constexpr Watchdog::Place kClockedPlace{0x40006008, 0x40006000, 0x40006004, 0x4000600C, 0, 0};
constexpr Watchdog::Place kCcrFirst{0x58004800, 0x58004804, 0x58004808, 0x5800480C, 0x5C001054, Bit(10)};
constexpr Watchdog::Place kCcrSecond{0x58004C00, 0x58004C04, 0x58004C08, 0x58004C0C, 0x5C001054, Bit(11)};

// The debug unit's freeze register lies two words after the device identifier, and its bit 12 stops the watchdog.
constexpr uint32_t kFreezeOffset = 8;
constexpr uint32_t kUsualFreezeBit = Bit(12);

constexpr const char* kResetsFile = "watchdog-resets";

}  // namespace

void Watchdog::Reset(bool started) {
    running_ = started;
    open_ = false;
    prescaler_ = 0;
    reload_ = kLargestReload;
    count_ = kLargestReload;
    sinceCount_ = 0;
}

std::optional<uint32_t> Watchdog::Read(uint32_t address) const {
    if (address == place_.key) return 0;
    if (address == place_.prescaler) return prescaler_;
    if (address == place_.reload) return reload_;
    if (address == place_.status) return 0;  // Its new values take effect at once.
    return std::nullopt;
}

bool Watchdog::Write(uint32_t address, uint32_t value) {
    if (address == place_.key) {
        const uint32_t key = Field(value, 0, 16);
        open_ = key == KELMORA_WATCHDOG_ACCESS_KEY;
        if (key == KELMORA_WATCHDOG_RELOAD_KEY) {
            count_ = reload_;
            sinceCount_ = 0;
        }
        return true;
    }
    if (address == place_.prescaler) {
        if (open_) prescaler_ = std::min(Field(value, 0, 3), kLargestPrescaler);
        return true;
    }
    if (address == place_.reload) {
        if (open_) reload_ = Field(value, 0, 12);
        return true;
    }
    return address == place_.status;
}

bool Watchdog::Pass(uint32_t microseconds) {
    if (!running_) return false;
    sinceCount_ += microseconds;
    const uint32_t counts = sinceCount_ / CountTime();
    sinceCount_ %= CountTime();
    if (counts < count_) {
        count_ -= counts;
        return false;
    }
    return true;
}

WatchdogResets::WatchdogResets(const Bench& bench, std::string chip) : bench_(bench), chip_(std::move(chip)) {
    // More digits than any count can have; what the file lacks stays blank, where the number ends.
    std::array<uint8_t, 24> stored{};
    bench_.LoadMemory(chip_, kResetsFile, stored);
    const std::string text(stored.begin(), stored.end());
    std::from_chars(text.data(), text.data() + text.size(), count_);
}

void WatchdogResets::Store() const {
    const std::string text = std::to_string(count_) + "\n";
    bench_.StoreMemory(chip_, kResetsFile, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<Watchdog> WatchdogsOf(const ChipModel& model, uint32_t identification) {
    if (model.family == Family::kCcr) return {Watchdog(kCcrFirst), Watchdog(kCcrSecond)};
    if (model.Has(kClocked)) return {Watchdog(kClockedPlace)};
    Watchdog::Place place = kUsual;
    place.freezeRegister = identification + kFreezeOffset;
    place.freezeBit = kUsualFreezeBit;
    return {Watchdog(place)};
}

}  // namespace kelmora::sim::cortex
