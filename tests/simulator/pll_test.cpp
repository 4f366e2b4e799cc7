#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "simulator/ombrel/pll.h"

namespace kelmora::test {
namespace {

/// Registers are as the host's image for output 0 places them: D in 16, N in 20 and 24 (0x20 for an odd M), the post
/// divider P in 81 and 82, the loop's use in bits 0-1 of 53.
TEST(EmulatorPll, MakesTheClockThatItsRegistersDescribe) {
    const std::map<uint32_t, uint8_t> enabled{{5, 0xFC}, {6, 0x30}, {92, 0x03}};
    struct Case {
        const char* what;
        std::map<uint32_t, uint8_t> registers;
        std::optional<double> khz;
    };
    for (const Case& image : {
             Case{"bypassed, D 1, P 1", {{16, 1}, {81, 0x11}}, 16000},
             Case{"bypassed, P 2", {{16, 1}, {81, 0x12}}, 8000},
             Case{"bypassed with D 2", {{16, 2}, {81, 0x11}}, std::nullopt},
             Case{"M 10 (even), D 5, P 2", {{53, 0x01}, {16, 5}, {20, 5}, {81, 0x12}}, 16000},
             Case{"M 11 (odd), D 1, P 11", {{53, 0x01}, {16, 1}, {20, 4}, {24, 0x20}, {81, 0x17}, {82, 2}}, 16000},
             Case{"P 5", {{16, 1}, {81, 0x1F}}, 3200},
             Case{"no post divider", {{16, 1}, {81, 0x01}}, std::nullopt},
             Case{"the loop on output 1 only", {{53, 0x02}, {16, 1}, {81, 0x11}}, std::nullopt},
         }) {
        SCOPED_TRACE(image.what);
        sim::ombrel::Pll pll;
        for (const auto& [at, value] : enabled) ASSERT_TRUE(pll.Write(at, std::array{value}));
        for (const auto& [at, value] : image.registers) ASSERT_TRUE(pll.Write(at, std::array{value}));
        EXPECT_EQ(pll.Output0Khz(), image.khz);
    }

    sim::ombrel::Pll silent;
    ASSERT_TRUE(silent.Write(16, std::array<uint8_t, 1>{1}));
    ASSERT_TRUE(silent.Write(81, std::array<uint8_t, 1>{0x11}));
    EXPECT_EQ(silent.Output0Khz(), std::nullopt) << "outputs not enabled";
    EXPECT_FALSE(silent.Write(100, std::array<uint8_t, 13>{})) << "past the last register";
}

}  // namespace
}  // namespace kelmora::test
