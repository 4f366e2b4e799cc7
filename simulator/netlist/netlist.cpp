#include "simulator/netlist/netlist.h"

#include <algorithm>

namespace kelmora::sim::netlist {
namespace {

constexpr uint32_t kDelta = 0x9E3779B9;
constexpr uint32_t kCycles = 6;
constexpr uint32_t kStartSum = kDelta * kCycles;

void StoreBig(uint8_t* bytes, uint32_t size, uint32_t value) {
    for (; size > 0; value >>= 8) bytes[--size] = static_cast<uint8_t>(value);
}

uint32_t LoadWord(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

void StoreWord(uint8_t* bytes, uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(word >> 8 * i);
}

uint32_t Mix(uint32_t x) {
    return ((x << 4) ^ (x >> 5)) + x;
}

/// The two key words are chosen once, from the start sum, and walk down with it.
uint32_t FirstKeyWord(const Key& key) {
    return kStartSum + key[kStartSum & 3];
}
uint32_t SecondKeyWord(const Key& key) {
    return kStartSum + key[(kStartSum >> 11) & 3];
}

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320 : 0);
    }
    return ~crc;
}

uint32_t LoadBig(const uint8_t* bytes, uint32_t size) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i) value = value << 8 | bytes[i];
    return value;
}

std::vector<uint8_t> MakeStream(const Design& design, uint32_t length) {
    std::vector<uint8_t> stream(std::max(length, kSmallestStream));
    uint8_t* at = stream.data();
    std::ranges::copy(kMagic, at);
    StoreBig(at + 4, 4, design.fpga);
    StoreBig(at + 8, 4, static_cast<uint32_t>(stream.size()));
    at[12] = static_cast<uint8_t>(design.kind);
    uint32_t offset = 14;
    for (const uint16_t field : {design.hostInterface, design.controller, design.version, design.revision,
                                 design.mcuType, design.mcuIdent, design.pgNet, design.evolNet}) {
        StoreBig(at + offset, 2, field);
        offset += 2;
    }
    uint32_t noise = design.fpga ^ static_cast<uint32_t>(design.kind) << 16 ^ design.mcuIdent;
    for (uint32_t i = kHeaderSize; i + 4 < stream.size(); ++i) {
        noise = noise * 1664525 + 1013904223;
        at[i] = static_cast<uint8_t>(noise >> 24);
    }
    const auto body = std::span(stream).first(stream.size() - 4);
    StoreBig(at + body.size(), 4, Crc32(body));
    return stream;
}

std::optional<Design> ReadHeader(std::span<const uint8_t> header) {
    if (header.size() < kHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), header.begin())) return std::nullopt;
    if (header[12] > static_cast<uint8_t>(DesignKind::Emulator)) return std::nullopt;
    const auto field = [&](uint32_t at) { return static_cast<uint16_t>(LoadBig(&header[at], 2)); };
    return Design{LoadBig(&header[4], 4),
                  static_cast<DesignKind>(header[12]),
                  field(14),
                  field(16),
                  field(18),
                  field(20),
                  field(22),
                  field(24),
                  field(26),
                  field(28)};
}

void EncipherBlock(const Key& key, std::span<uint8_t, 8> block) {
    uint32_t y = LoadWord(block.data());
    uint32_t z = LoadWord(block.data() + 4);
    // The deciphering cycles run backwards.
    for (uint32_t cycle = kCycles; cycle-- > 0;) {
        y += Mix(z) ^ (FirstKeyWord(key) - (cycle + 1) * kDelta);
        z += Mix(y) ^ (SecondKeyWord(key) - cycle * kDelta);
    }
    StoreWord(block.data(), y);
    StoreWord(block.data() + 4, z);
}

void Encipher(const Key& key, std::span<uint8_t> bytes) {
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) EncipherBlock(key, bytes.subspan(at).first<8>());
}

}  // namespace kelmora::sim::netlist
