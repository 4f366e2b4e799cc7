// The emulator link's arithmetic: the netlist cipher and the clock chip's settings.
#include <gmock/gmock.h>

#include "debug-interface/link/ombrel/netlist_cipher.h"
#include "debug-interface/link/ombrel/pll_configurator.h"
#include "tests/mendo/error_codes.h"
#include "tests/mendo/layers/outcome.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using namespace mendo;

TEST(NetlistCipher, DeciphersWholeBlocksAndLeavesTheTailPlain) {
    // Enciphered by a separate script from the cipher's description, with this key: the plain text is the bytes
    // 0x10..0x23.
    const NetlistCipher cipher({0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210});
    Bytes body = {0x36, 0x81, 0xD9, 0xC8, 0x96, 0x96, 0xE5, 0x55, 0x60, 0x40,
                  0x76, 0xED, 0x13, 0xD4, 0x00, 0x3F, 0x20, 0x21, 0x22, 0x23};
    cipher.Decipher(body);
    Bytes plain(20);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(0x10 + i);
    EXPECT_EQ(body, plain);

    Bytes shortBody = {1, 2, 3, 4, 5};
    cipher.Decipher(shortBody);
    EXPECT_EQ(shortBody, (Bytes{1, 2, 3, 4, 5}));
}

struct Pll : testing::Test {
    void TearDown() override { ErrorRegistry().Clear(); }

    OmbrelErrorModule errors;
    cPllConfigurator pll{errors, 32000, true, false, true};
};

TEST_F(Pll, SixteenMegahertzNeedsNoMultiplier) {
    ASSERT_EQ(Outcome(pll.computeParameters(16000, 0)), 0);
    EXPECT_EQ(pll.Result().m, 1u);
    EXPECT_EQ(pll.Result().d, 1u);
    EXPECT_EQ(pll.Result().p, 1u);
    EXPECT_EQ(pll.Result().errorPpm, 0u);
    const auto& image = pll.RegisterImage();
    EXPECT_EQ(image[16], 1);       // D
    EXPECT_EQ(image[20], 0);       // N
    EXPECT_EQ(image[53], 0x54);    // output 0 bypasses the multiplier
    EXPECT_EQ(image[81], 1 + 16);  // P of 1
    EXPECT_EQ(image[52], 0x07);
    EXPECT_EQ(image[77], 0x11);
    EXPECT_EQ(image[89], 0xBB);  // untouched template
}

TEST_F(Pll, ChoosesAMultiplierTheChipHasAndFillsTheOutputAskedFor) {
    // 112 MHz is 7 x 16 MHz, but the chip cannot multiply by 7.
    ASSERT_EQ(Outcome(pll.computeParameters(112000, 1)), 0);
    EXPECT_EQ(pll.Result().m, 14u);
    EXPECT_EQ(pll.Result().d, 1u);
    EXPECT_EQ(pll.Result().p, 2u);
    EXPECT_GE(pll.Filter().rz, 0);  // a loop filter was found
    const auto& image = pll.RegisterImage();
    EXPECT_EQ(image[53], 0x59);  // output 1 through the multiplier
    EXPECT_EQ(image[40], 1);
    EXPECT_EQ(image[44], 7);  // N = M / 2
    EXPECT_EQ(image[48], 0);
    EXPECT_EQ(image[16], 0);  // output 0 untouched

    // The same target again only fills the image, here of the other output.
    ASSERT_EQ(Outcome(pll.computeParameters(112000, 0)), 0);
    EXPECT_EQ(pll.RegisterImage()[16], 1);
    EXPECT_EQ(pll.RegisterImage()[20], 7);
}

TEST_F(Pll, RefusesWhatItCannotGenerateCloselyEnough) {
    EXPECT_EQ(Outcome(pll.computeParameters(543855, 0)), Code(OmbrelError::Clock));
    EXPECT_EQ(pll.ClosestBelow(), 543800u);
    EXPECT_EQ(pll.ClosestAbove(), 544000u);
    EXPECT_EQ(Outcome(pll.computeParameters(600000, 0)), Code(OmbrelError::Clock));  // no divider at all
    EXPECT_EQ(Outcome(pll.computeParameters(0, 0)), Code(OmbrelError::Clock));       // would divide by zero
}

}  // namespace
}  // namespace kelmora::test
