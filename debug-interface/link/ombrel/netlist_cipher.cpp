#include "debug-interface/link/ombrel/netlist_cipher.h"

namespace kelmora::mendo {
namespace {

uint32_t Load(std::span<const uint8_t, 4> bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void Store(uint32_t word, std::span<uint8_t, 4> bytes) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

uint32_t Mix(uint32_t x) {
    return ((x << 4) ^ (x >> 5)) + x;
}

}  // namespace

void NetlistCipher::DecipherBlock(std::span<uint8_t, 8> block) const {
    constexpr uint32_t kStartSum = kDelta * kCycles;
    uint32_t y = Load(block.first<4>());
    uint32_t z = Load(block.last<4>());
    uint32_t a = kStartSum + key_[kStartSum & 3];
    uint32_t b = kStartSum + key_[(kStartSum >> 11) & 3];
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        z -= Mix(y) ^ b;
        a -= kDelta;
        y -= Mix(z) ^ a;
        b -= kDelta;
    }
    Store(y, block.first<4>());
    Store(z, block.last<4>());
}

void NetlistCipher::Decipher(std::span<uint8_t> bytes) const {
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) DecipherBlock(bytes.subspan(at).first<8>());
}

}  // namespace kelmora::mendo
