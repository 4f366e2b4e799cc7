#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "common/dravik_driver.h"
#include "simulator/bench.h"
#include "simulator/little_endian.h"

namespace kelmora::sim {

struct ProbeFirmware {
    explicit ProbeFirmware(const Bench& bench)
        : version(bench.Number("ProbeVersion").value_or(2)),
          debug(bench.Number("ProbeFirmware").value_or(version == 1 ? 13 : 29)) {}

    [[nodiscard]] bool IsV2From(uint32_t oldest) const { return version >= 2 && debug >= oldest; }
    [[nodiscard]] uint16_t ProductId() const { return version == 1 ? 0x3744 : 0x3745; }

    static constexpr uint16_t kVendorId = 0x1D7A;
    static constexpr uint32_t kSingleWire = 7;

    uint32_t version;
    uint32_t debug;
};

/// A request block, as the probe's firmware reads it. Host and probe must agree on the data phase to the byte, or the
/// transfer fails.
class Command {
public:
    explicit Command(const probe_request_t& request) : request_(request) {}

    [[nodiscard]] uint8_t Byte(size_t at) const { return request_.cdb[at]; }
    [[nodiscard]] uint32_t Number(size_t at, uint32_t size) const { return LoadLittle(&request_.cdb[at], size); }

    [[nodiscard]] bool HasPhase(uint8_t direction, uint32_t length) const {
        return request_.direction == direction && request_.dataLength == length;
    }
    [[nodiscard]] bool HasNoData() const { return request_.dataLength == 0; }
    [[nodiscard]] uint8_t* Data() const { return static_cast<uint8_t*>(request_.data); }

    /// Sends the first `length` bytes of these little-endian words.
    [[nodiscard]] bool Answer(uint32_t length, std::initializer_list<uint32_t> words) const {
        if (!HasPhase(probe_request_t::kFromProbe, length)) return false;
        std::fill_n(Data(), length, 0);
        uint32_t at = 0;
        for (const uint32_t word : words) {
            if (at < length) StoreLittle(Data() + at, std::min(length - at, 4U), word);
            at += 4;
        }
        return true;
    }

private:
    const probe_request_t& request_;
};

}  // namespace kelmora::sim
