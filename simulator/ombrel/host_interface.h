#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "simulator/netlist/netlist.h"
#include "simulator/ombrel/wire_controller.h"

namespace kelmora::sim::ombrel {

/// The design's host interface on channel 1: a space of 16-bit words that the host reads and writes in messages.
/// Version 3 reads with its own opcode and ends every answer with a status word; the older read stays for the host
/// that must first learn the version.
class HostInterface {
public:
    /// `version` and `status` are what the bench puts in place of the design's.
    HostInterface(const netlist::Design& design, uint16_t version, uint16_t status, WireLine line);

    /// The answer to one message; nothing when the design does not understand it.
    [[nodiscard]] std::optional<std::vector<uint8_t>> Serve(std::span<const uint8_t> message);

private:
    [[nodiscard]] uint16_t ReadWord(uint32_t address);
    void WriteWord(uint32_t address, uint16_t value);

    const netlist::Design design_;
    const uint16_t version_;
    const uint16_t status_;
    WireController controller_;
    std::map<uint32_t, uint16_t> words_;
};

}  // namespace kelmora::sim::ombrel
