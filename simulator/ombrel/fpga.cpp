/*
 * Takes in a configuration stream byte by byte and holds the design it describes. Arm opens the
 * way, Load feeds TakeStreamByte until the stream is complete, and the bytes after it count as
 * clocks until the design runs.
 */
#include "simulator/ombrel/fpga.h"

#include <algorithm>

namespace kelmora::sim::ombrel {
namespace {

constexpr uint32_t kLargestStream = 16 << 20;

}  // namespace

void Fpga::Arm() {
    Clear();
    armed_ = true;
    state_ = State::Loading;
}

void Fpga::Clear() {
    state_ = State::Virgin;
    armed_ = false;
    stream_.clear();
    length_ = 0;
    clocks_ = 0;
    design_.reset();
}

void Fpga::Load(std::span<const uint8_t> bytes) {
    if (!armed_) return;
    // One byte is one clock: with initClocks_ at 8, the eighth byte after the stream starts the
    // design and the rest are dropped.
    for (const uint8_t byte : bytes) {
        if (state_ == State::Loading) {
            TakeStreamByte(byte);
        } else if (state_ == State::Configured && ++clocks_ >= initClocks_) {
            state_ = State::Running;
            armed_ = false;
            return;
        }
    }
}

/// A configuration error shows at once: the FPGA drops back to virgin and ignores the rest until it is armed again.
void Fpga::TakeStreamByte(uint8_t byte) {
    stream_.push_back(byte);
    const size_t size = stream_.size();
    if (size == netlist::kMagic.size() && !std::equal(netlist::kMagic.begin(), netlist::kMagic.end(), stream_.begin()))
        return Refuse();
    if (size == 8 && netlist::LoadBig(&stream_[4], 4) != idcode_) return Refuse();
    // The length covers the whole stream, these first 12 bytes and the CRC included.
    if (size == 12) {
        length_ = netlist::LoadBig(&stream_[8], 4);
        if (length_ < netlist::kSmallestStream || length_ > kLargestStream) return Refuse();
    }
    if (size < 12 || size != length_) return;

    // The last four bytes hold the CRC of everything before them.
    const auto body = std::span(stream_).first(size - 4);
    design_ = netlist::ReadHeader(stream_);
    if (!design_ || netlist::Crc32(body) != netlist::LoadBig(&stream_[size - 4], 4)) return Refuse();
    state_ = State::Configured;
    stream_.clear();
}

// Leaves armed_ set, so TakesStream still answers true after a refusal.
void Fpga::Refuse() {
    state_ = State::Virgin;
    stream_.clear();
    design_.reset();
}

}  // namespace kelmora::sim::ombrel
