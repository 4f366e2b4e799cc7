#include <gtest/gtest.h>

#include "simulator/netlist/netlist.h"
#include "tests/simulator/netlist_decipher.h"

namespace kelmora::test {
namespace {

TEST(StandInNetlists, EncipherAsWorkedOutApart) {
    // Each cipher text was chosen, and its plain text found by deciphering it the way Mendo does, with this script
    // rather than with our code:
    //   M = 0xFFFFFFFF; key = [0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210]; d = 0x9E3779B9; S = 6 * d & M
    //   F = lambda x: (((x << 4) & M) ^ (x >> 5)) + x & M
    //   y, z = (int.from_bytes(c[i:i + 4], 'little') for i in (0, 4))
    //   A, B = S + key[S & 3] & M, S + key[S >> 11 & 3] & M
    //   for _ in range(6): z = z - (F(y) ^ B) & M; A = A - d & M; y = y - (F(z) ^ A) & M; B = B - d & M
    const sim::netlist::Key key{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};
    struct Case {
        std::array<uint8_t, 8> plain;
        std::array<uint8_t, 8> ciphered;
    };
    for (const Case& vector :
         {Case{{0x3B, 0xB2, 0xE2, 0xA3, 0x6E, 0x9E, 0x9A, 0x16}, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}},
          Case{{0x53, 0xC4, 0xF4, 0x83, 0x7F, 0x6B, 0x37, 0x4C}, {0, 0, 0, 0, 0, 0, 0, 0xFF}}}) {
        std::array<uint8_t, 8> block = vector.plain;
        sim::netlist::EncipherBlock(key, block);
        EXPECT_EQ(block, vector.ciphered);
    }
}

TEST(StandInNetlists, DecipherWithTheShippedKeyIntoThePlainStream) {
    const Bytes plain = ReadBytes(ProductDir() / ".." / "tests" / "netlists" / "plain.bin");
    Bytes enciphered = ReadBytes(ProductDir() / ".." / "tests" / "netlists" / "enciphered.bin");
    ASSERT_EQ(enciphered.size(), plain.size());
    ASSERT_NE((enciphered.size() - 1) % 8, 0U) << "the plain tail is part of the test";
    EXPECT_EQ(enciphered[0], 1);
    EXPECT_NE(enciphered, plain);
    EXPECT_TRUE(std::equal(enciphered.end() - 3, enciphered.end(), plain.end() - 3));

    DecipherNetlist(ShippedNetlistKey(), std::span(enciphered).subspan(1));
    EXPECT_TRUE(std::equal(enciphered.begin() + 1, enciphered.end(), plain.begin() + 1));
}

}  // namespace
}  // namespace kelmora::test
