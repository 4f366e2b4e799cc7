#pragma once

#include <memory>
#include <vector>

#include "common/dravik_driver.h"
#include "simulator/bench.h"
#include "simulator/bivo/chip.h"

namespace kelmora::sim {

/// The probe's single-wire commands, class F4, apart from entering and leaving the mode.
class BivoCommands {
public:
    explicit BivoCommands(Bench& bench);

    /// False is a failed USB transfer, which is also what a malformed block earns.
    bool Serve(probe_request_t& request);

private:
    bool ServeSignal(uint8_t command);
    bool StartRead(const probe_request_t& request);
    bool StartWrite(const probe_request_t& request);
    bool SendReadData(probe_request_t& request);
    bool Conclude(bool answered);

    std::unique_ptr<bivo::Chip> chip_;
    const bool powered_;
    const uint32_t bufferLength_;
    const uint32_t apiVersion_;
    const uint32_t busyPolls_;
    bivo::Speed speed_ = bivo::Speed::Low;
    uint8_t status_ = 0;
    uint32_t busyFor_ = 0;
    std::vector<uint8_t> readData_;
};

}  // namespace kelmora::sim
