#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>

#include "tests/support/scratch.h"

namespace kelmora::test {

using NetlistKey = std::array<uint32_t, 4>;

/// The way Mendo deciphers a netlist, written apart from the bench's own cipher so that the two check each other.
inline void DecipherNetlist(const NetlistKey& key, std::span<uint8_t> bytes) {
    constexpr uint32_t kDelta = 0x9E3779B9;
    const uint32_t start = 6 * kDelta;
    const auto mix = [](uint32_t x) { return ((x << 4) ^ (x >> 5)) + x; };
    const auto word = [](const uint8_t* at) {
        return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
    };
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        uint32_t y = word(&bytes[at]);
        uint32_t z = word(&bytes[at + 4]);
        uint32_t a = start + key[start & 3];
        uint32_t b = start + key[(start >> 11) & 3];
        for (int cycle = 0; cycle < 6; ++cycle) {
            z -= mix(y) ^ b;
            a -= kDelta;
            y -= mix(z) ^ a;
            b -= kDelta;
        }
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<uint8_t>(y >> 8 * i);
            bytes[at + 4 + i] = static_cast<uint8_t>(z >> 8 * i);
        }
    }
}

/// The key of the shipped settings.
inline NetlistKey ShippedNetlistKey() {
    std::istringstream settings(ReadText(ProductDir() / "config" / "mendo.cnf"));
    NetlistKey key{};
    for (std::string line; std::getline(settings, line);) {
        if (!line.starts_with("NetlistKey")) continue;
        std::istringstream words(line.substr(line.find('=') + 1));
        for (uint32_t& part : key) {
            std::string text;
            words >> text;
            part = static_cast<uint32_t>(std::stoul(text, nullptr, 0));
        }
    }
    return key;
}

}  // namespace kelmora::test
