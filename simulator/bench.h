#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace kelmora::sim {

/// The bench as a driver finds it when a probe is opened: the settings of bench.cnf, the count of driver commands with
/// the faults that hang on it, and the folder in which the chips keep their memories. See docs/bench.md.
class Bench {
public:
    /// Makes the folder on first use, and reads it.
    Bench();
    /// Stores the count of commands.
    ~Bench();
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    [[nodiscard]] std::string Text(std::string_view key, std::string_view fallback) const;
    [[nodiscard]] std::optional<uint32_t> Number(std::string_view key) const;
    [[nodiscard]] double Voltage() const;

    /// Counts one driver command. False when FailAt or DeadFrom says that it fails.
    [[nodiscard]] bool ServeCommand();

    /// One of a chip's memories, such as "flash.bin". Where the file is missing or short, `memory` stays as it is.
    void LoadMemory(std::string_view chip, std::string_view file, std::span<uint8_t> memory) const;
    void StoreMemory(std::string_view chip, std::string_view file, std::span<const uint8_t> memory) const;

private:
    platform::Path folder_;
    std::map<std::string, std::string, std::less<>> settings_;
    std::optional<uint32_t> failAt_;
    std::optional<uint32_t> deadFrom_;
    uint64_t served_ = 0;
};

}  // namespace kelmora::sim
