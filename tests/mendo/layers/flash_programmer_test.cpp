#include "debug-interface/link/flash_programmer.h"

#include <gmock/gmock.h>

#include "debug-interface/link/monitor_image.h"
#include "tests/mendo/error_codes.h"
#include "tests/mendo/layers/fake_link.h"
#include "tests/mendo/layers/outcome.h"
#include "tests/support/scratch.h"
#include "tests/support/test_host.h"

namespace kelmora::test {
namespace {

using namespace mendo;

TEST(MonitorImage, StartsAtTheFirstRecordAndFillsGaps) {
    Bytes image(6);
    EXPECT_TRUE(ReadS19Image("S0030000FC\r\nS10501000102f6\r\nS104010403F3\r\nS9030000FC\r\n", image));
    EXPECT_EQ(image, (Bytes{1, 2, 0xFF, 0xFF, 3, 0xFF}));
}

TEST(MonitorImage, RefusesDamagedFiles) {
    for (const char* text :
         {"", "S10501000102F6\n", "S10501000102F7\nS9030000FC", "S1FF01000102F6\nS9030000FC", "S1\nS9030000FC",
          "S100\nS9030000FC", "S10501000102F6\nS104020003F6\nS9030000FC", "S904000000FB", "S5030000FC\nS9030000FC"}) {
        Bytes image(6);
        EXPECT_FALSE(ReadS19Image(text, image)) << text;
    }
}

/// Plain memory, where every single-byte read gives one value.
struct PlainLink : FakeLink {
    bool SetBufferedMode(bool on) override { return on || flushes || SetError(BivoError::RLinkCommunication); }
    bool MemoryRead(uint32_t, std::span<uint8_t> data) override {
        data[0] = answer;
        return true;
    }
    bool MemoryWrite(uint32_t address, std::span<const uint8_t> data) override {
        std::ranges::copy(data, memory.begin() + address);
        return true;
    }
    [[nodiscard]] Bytes At(int address, int count) const {
        return {memory.begin() + address, memory.begin() + address + count};
    }

    Bytes memory = Bytes(0x10000);
    uint8_t answer = 1;
    bool flushes = true;
};

struct FlashProgrammer : testing::Test {
    PolledClock clock;
    ScratchFolder folder;
    PlainLink link;
    cBivoProgPlenk programmer{{2, 0x505B, 0x505F, true, 0x50C6, folder / "m.s19", 0x100, 1, 0x400}, link};
    const Bytes data{1, 2, 3, 4, 5, 6, 7, 8};
};

TEST_F(FlashProgrammer, GivesTheMonitorItsParametersAndBuffers) {
    EXPECT_EQ(Outcome(programmer.ProgramWithMonitor(0x018000, data)), Code(ProgError::FileOpen));
    folder.Write("m.s19", "S10501000102F6\nS9030000FC\n");
    EXPECT_EQ(Outcome(programmer.ProgramWithMonitor(0x018000, std::span(data).first(6))),
              Code(ProgError::BadParameter));
    EXPECT_EQ(Outcome(programmer.ProgramWithMonitor(0x018000, data)), 0);
    EXPECT_EQ(link.At(0x0F, 20),
              (Bytes{1, 2, 1, 0x50, 0x5B, 0x50, 0x5C, 0x50, 0x5F, 4, 3, 4, 4, 4, 5, 4, 7, 1, 0x80, 0}));
    EXPECT_EQ(link.At(0x100, 3), (Bytes{1, 2, 0xFF}));
    EXPECT_EQ(link.At(0x400, 8), (Bytes{0, 5, 6, 1, 0, 7, 8, 1}));
    link.answer = 0;
    EXPECT_EQ(Outcome(programmer.ProgramWithMonitor(0x018000, data)), Code(ProgError::Buffer));
}

TEST_F(FlashProgrammer, TellsProtectionFromTimeOutAndNoticesALostBlock) {
    EXPECT_EQ(Outcome(programmer.ProgNBytesPlenk(0x8000, data)), Code(ProgError::Protected));
    link.answer = 0;
    EXPECT_EQ(Outcome(programmer.ProgNBlockPlenk(0x8000, data)), Code(ProgError::Timeout));
    link.answer = 4;
    EXPECT_EQ(Outcome(programmer.ProgNBlockPlenk(0x9000, data)), 0);
    EXPECT_EQ(link.At(0x9000, 8), data);
    EXPECT_EQ(link.At(0x505B, 2), (Bytes{0x01, 0xFE}));
    link.flushes = false;
    EXPECT_EQ(Outcome(programmer.ProgNBlockPlenk(0x9000, data)), Code(BivoError::RLinkCommunication));
}

}  // namespace
}  // namespace kelmora::test
