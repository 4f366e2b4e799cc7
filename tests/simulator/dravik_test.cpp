#include "tests/simulator/dravik_rig.h"

namespace kelmora::test {
namespace {

using DravikProbe = DravikRig;

TEST_F(DravikProbe, TakesOnlyTheCommandsOfItsMode) {
    bench.Set("Chip", "none");
    Open();
    const auto mode = [this] { return Ask({0xF5}, 2).value_or(Bytes{0xFF})[0]; };

    EXPECT_EQ(mode(), 0);
    EXPECT_FALSE(Ask({0xF2, 0x30, 0xA3}, 2));
    EXPECT_TRUE(Ask({0xF3, 0x07}, 0));
    EXPECT_EQ(mode(), 1);

    EXPECT_EQ(Status({0xF2, 0x30, 0xA3}), 9U);
    EXPECT_EQ(Status({0xF2, 0x30, 0xA4}), 5U);
    EXPECT_EQ(mode(), 2);
    EXPECT_FALSE(Ask({0xF4, 0x00}, 0));

    EXPECT_TRUE(Ask({0xF2, 0x21}, 0));
    EXPECT_TRUE(Ask({0xF4, 0x00}, 0));
    EXPECT_EQ(mode(), 3);
    EXPECT_FALSE(Ask({0xF2, 0x30, 0xA3}, 2));
}

TEST_F(DravikProbe, IsTheVersionThatTheBenchSays) {
    bench.Set("ProbeVersion", 1);
    bench.Set("ProbeFirmware", 12);
    Open();
    EXPECT_EQ(Ask({0xF1, 0x80}, 6), (Bytes{0x13, 0x07, 0x7A, 0x1D, 0x44, 0x37}));
    EXPECT_FALSE(Ask({0xF1, 0x80}, 8)) << "a data phase of the wrong length";
    EXPECT_FALSE(Ask({0xF7}, 8)) << "a V1 probe has no voltmeter";
}

TEST_F(DravikProbe, FailsTheCommandsThatTheBenchSaysAcrossOpenings) {
    bench.Set("FailAt", 2);
    bench.Set("DeadFrom", 5);
    std::string served;
    for (int opening = 0; opening < 2; ++opening) {
        Open();
        for (int i = 0; i < 3; ++i) served += Ask({0xF5}, 2) ? '+' : '-';
    }
    Close();
    EXPECT_EQ(served, "+-++--");
    EXPECT_EQ(bench.Commands(), 6U);
}

}  // namespace
}  // namespace kelmora::test
