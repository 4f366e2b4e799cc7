#include "simulator/ombrel/boards.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string_view>

namespace kelmora::sim::ombrel {
namespace {

enum : uint8_t { kOk = 0x00, kI2cNak = 0x10, kI2cError = 0x11 };

// SPI registers.
constexpr uint32_t kClockControl = 2, kPowerFollower = 4, kBoardId = 6, kBoardIdHigh = 7, kKiller = 7, kKiller2 = 8;
constexpr uint32_t kPebKiller = 6, kDaughterId = 7;
constexpr uint8_t kPllWritable = 0x80, kClockOut = 0x10;
constexpr uint8_t kFollowerBits = 0x0C, kFollowTarget = 0x04;

constexpr uint32_t kPllBus = 1, kAdapterBus = 3;
constexpr double kControllerKhz = 16000;

// The parts on the chain, and the boards' ids. The upper bits of the id registers carry other signals.
constexpr uint32_t kMebPld = 0x0A2B4C11, kTebPld = 0x0A2B4C21, kPebPld = 0x0A2B4C31;
constexpr uint32_t kTebFpga = 0x020A10DD, kPebFpga = 0x020B10DD, kUnknownPart = 0x0BADC0DE;
constexpr uint32_t kMebInfo = 0x00070102, kTebInfo = 0x00030403, kPebInfo = 0x00010605;
constexpr uint16_t kMebBoard = 0x0321;
constexpr uint8_t kTebBoard = 0x05, kPebBoard = 0x09;

// The words of the bench's OmbrelChain, and the part each puts on the chain.
struct ChainWord {
    std::string_view word;
    uint32_t idcode;
    uint32_t info;
};
constexpr std::array kChainParts{
    ChainWord{"TEB", kTebPld, kTebInfo},
    ChainWord{"PEB", kPebPld, kPebInfo},
    ChainWord{"TEB-FPGA", kTebFpga, 0},
    ChainWord{"PEB-FPGA", kPebFpga, 0},
};

}  // namespace

Boards::Boards(const Bench& bench, uint32_t generation, uint32_t mebFpga) {
    chain_.push_back({kMebPld, kMebInfo});
    std::istringstream words(bench.Text("OmbrelChain", ""));
    for (std::string word; words >> word;) {
        const auto known = std::ranges::find(kChainParts, word, &ChainWord::word);
        chain_.push_back(known == kChainParts.end() ? Device{kUnknownPart, 0} : Device{known->idcode, known->info});
        if (word == "TEB") teb_.emplace();
        if (word == "PEB") peb_.emplace();
    }
    chain_.push_back({mebFpga, 0});

    meb_[kPowerFollower] = 0x31;
    const bool connected = teb_ && bench.Number("TebConnected").value_or(1) != 0;
    if (generation == 1) {
        meb_[kBoardId] = 0x80 | (kMebBoard & 0x3F);
        meb_[kKiller] = 0x58 | (connected ? 0x07 : 0);
    } else {
        meb_[kBoardId] = kMebBoard & 0xFF;
        meb_[kBoardIdHigh] = 0x50 | kMebBoard >> 8;
        meb_[kKiller2] = 0xA0 | (connected ? 0x0F : 0);
    }
    if (teb_) {
        (*teb_)[kDaughterId] = 0x30 | kTebBoard;
        (*teb_)[kPebKiller] = peb_ ? 0x01 : 0x00;
        (*teb_)[kPebReset] = 0x01;
    }
    if (peb_) (*peb_)[kDaughterId] = 0x60 | kPebBoard;
    if (const auto adapter = bench.Number("OmbrelAdapter")) adapter_ = static_cast<uint8_t>(*adapter);
}

std::array<uint32_t, Boards::kChainWords> Boards::ChainWords() const {
    std::array<uint32_t, kChainWords> words{};
    for (size_t i = 0; i < chain_.size() && 2 * i + 1 < words.size(); ++i) {
        words[2 * i] = chain_[i].idcode;
        words[2 * i + 1] = chain_[i].info;
    }
    return words;
}

uint8_t Boards::Read(Bus bus, uint32_t id, uint32_t first, std::span<uint8_t> bytes) const {
    if (bus == Bus::I2c) {
        if (id == kPllBus) return pll_.Read(first, bytes) ? kOk : kI2cError;
        if (id != kAdapterBus || !adapter_) return kI2cNak;
        std::ranges::fill(bytes, 0);
        if (first == 0 && !bytes.empty()) bytes[0] = *adapter_;
        return kOk;
    }
    const Registers* board = SpiBoard(*this, id);
    for (uint8_t& byte : bytes) byte = board && first < board->size() ? (*board)[first++] : 0xFF;
    return kOk;
}

uint8_t Boards::Write(Bus bus, uint32_t id, uint32_t first, std::span<const uint8_t> bytes) {
    if (bus == Bus::I2c) {
        // The clock chip listens only while the clock control lets it be programmed.
        if (id != kPllBus || !(meb_[kClockControl] & kPllWritable)) return kI2cNak;
        return pll_.Write(first, bytes) ? kOk : kI2cError;
    }
    Registers* board = SpiBoard(*this, id);
    for (const uint8_t byte : bytes) {
        if (board && first < board->size()) (*board)[first] = byte;
        ++first;
    }
    return kOk;
}

bool Boards::ClockRuns() const {
    const auto khz = pll_.Output0Khz();
    return (meb_[kClockControl] & (kPllWritable | kClockOut)) == kClockOut && khz
        && std::abs(*khz - kControllerKhz) <= kControllerKhz / 1000;
}

bool Boards::FollowsTarget() const {
    return (meb_[kPowerFollower] & kFollowerBits) == kFollowTarget;
}

}  // namespace kelmora::sim::ombrel
