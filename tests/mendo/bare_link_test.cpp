/*
 * Talks to a simulated chip through the library's low-level calls, once for each debug link. A
 * test opens the library and initialises its I/O before it resets the chip or touches memory. The
 * fixture sets up the bench before that and closes the library afterwards, while the bench still
 * exists.
 */
#include <gmock/gmock.h>

#include "platform/library.h"
#include "tests/mendo/client.h"
#include "tests/mendo/links.h"
#include "tests/support/test_bench.h"

namespace kelmora::test {
namespace {

using testing::StartsWith;

constexpr int32_t kLinkOk = 0;
constexpr int32_t kEntry = 0, kChipReset = 1;
constexpr int32_t kLowSpeed = 0, kHighSpeed = 1;
constexpr uint32_t kRam = 0x0100, kDieId = 0x4900, kLinkControl = 0x7F80;
constexpr uint8_t kDebugAccess = 0x20, kHighSpeedAnswers = 0x10;

/// The debugger's bare link to the bench's chip: no MCU is selected, so no database is needed.
class BareLink : public testing::TestWithParam<DebugLink> {
protected:
    BareLink() {
        if (GetParam().prepare) GetParam().prepare(bench);
        bench.Set("BivoChip", "QOR8-32K");
    }
    // Also runs after a test that has closed the library itself, which makes this a second close.
    ~BareLink() override { DiMendoClose(0); }

    static int32_t Open() {
        const std::vector<const char*>& options = GetParam().options;
        return DiMendoOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, static_cast<int32_t>(options.size()),
                           options.data(), nullptr);
    }

    TestBench bench;
};

TEST_P(BareLink, CarriesMemoryBothWaysAndSurvivesAChipReset) {
    ASSERT_EQ(Open(), DI_OK);
    ASSERT_EQ(DiMendoInitIO(nullptr), DI_OK);
    ASSERT_EQ(BivoApi_Reset(kEntry), kLinkOk);
    // The bare link leaves the chip to its caller, who opens the memory to the debugger.
    const uint8_t control = kDebugAccess;
    ASSERT_EQ(BivoApi_MemoryWrite(kLinkControl, &control, 1), kLinkOk);

    // 300 bytes from 0x0100 fill RAM up to 0x022B.
    const Bytes written = RandomBytes(300);
    ASSERT_EQ(BivoApi_MemoryWrite(kRam, written.data(), static_cast<uint32_t>(written.size())), kLinkOk);
    Bytes read(written.size());
    ASSERT_EQ(BivoApi_MemoryRead(kRam, read.data(), static_cast<uint32_t>(read.size())), kLinkOk);
    EXPECT_EQ(read, written);

    uint8_t dieId[4] = {};
    ASSERT_EQ(BivoApi_MemoryRead(kDieId, dieId, 4), kLinkOk);
    // The bytes arrive as 08 32 10 01, most significant first.
    EXPECT_EQ(di_load_big_endian(dieId), 0x08321001U);

    // Both ends must change speed; the chip first, at the speed it still answers to.
    const uint8_t faster = kDebugAccess | kHighSpeedAnswers;
    ASSERT_EQ(BivoApi_MemoryWrite(kLinkControl, &faster, 1), kLinkOk);
    ASSERT_EQ(BivoApi_SetHostSpeedMode(kHighSpeed), kLinkOk);
    // The reset must keep the chip at high speed: the next read succeeds without a second write to
    // the link control.
    ASSERT_EQ(BivoApi_Reset(kChipReset), kLinkOk);
    // Cleared so that the id from the first read cannot pass for a new one.
    std::fill_n(dieId, 4, 0);
    ASSERT_EQ(BivoApi_MemoryRead(kDieId, dieId, 4), kLinkOk);
    EXPECT_EQ(di_load_big_endian(dieId), 0x08321001U);
    EXPECT_EQ(BivoApi_SetHostSpeedMode(kLowSpeed), kLinkOk);
    // Only the host went back to low speed, so the two ends no longer understand each other.
    EXPECT_NE(BivoApi_MemoryRead(kDieId, dieId, 4), kLinkOk);
}

TEST_P(BareLink, TellsWhichLibraryAndHardwareAnswer) {
    ASSERT_EQ(Open(), DI_OK);
    ASSERT_EQ(DiMendoInitIO(nullptr), DI_OK);
    ASSERT_EQ(DiDirectCommand("machine version", 0), DI_OK);
    // The library's own file name, in lower case, then its version.
    const std::string expected = "QOR BIVO\n" + platform::LibraryFileName("mendo") + " 1.";
    // Only the start is compared, which leaves the rest of the version and the final zero open.
    EXPECT_THAT(TakeAnswer(), StartsWith(expected));
    EXPECT_EQ(DiMendoClose(0), DI_OK);
}

TEST_P(BareLink, AChipThatDoesNotAnswerIsReportedAsAFailure) {
    // Replaces the chip set by the constructor. Opening and initialising still succeed without it;
    // the reset is the first call to notice.
    bench.Set("BivoChip", "none");
    ASSERT_EQ(Open(), DI_OK);
    ASSERT_EQ(DiMendoInitIO(nullptr), DI_OK);
    EXPECT_NE(BivoApi_Reset(kEntry), kLinkOk);
    uint8_t byte = 0;
    EXPECT_NE(BivoApi_MemoryRead(kRam, &byte, 1), kLinkOk);
}

INSTANTIATE_TEST_SUITE_P(Links, BareLink, testing::ValuesIn(kDebugLinks),
                         [](const testing::TestParamInfo<DebugLink>& link) { return std::string(link.param.name); });

}  // namespace
}  // namespace kelmora::test
