#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kelmora::mendo {

/// The cipher of enciphered FPGA netlists: XTEA's decipherment with fewer cycles, and with the two key words chosen
/// once from the starting sum rather than at every half-cycle.
class NetlistCipher {
public:
    using Key = std::array<uint32_t, 4>;

    static constexpr uint32_t kDelta = 0x9E3779B9;
    static constexpr int kCycles = 6;

    explicit NetlistCipher(const Key& key) : key_(key) {}

    /// Every whole block of 8 bytes; the bytes after the last whole block are plain.
    void Decipher(std::span<uint8_t> bytes) const;
    /// Two words, each least significant byte first.
    void DecipherBlock(std::span<uint8_t, 8> block) const;

private:
    Key key_;
};

}  // namespace kelmora::mendo
