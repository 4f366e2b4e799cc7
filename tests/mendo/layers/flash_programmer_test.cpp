/*
 * Checks how flash is programmed, both directly and through a monitor program loaded into the
 * chip's RAM, and how the monitor's S19 file is read. PlainLink stands in for the chip: it keeps a
 * 64 KB memory and a log of writes, and its fixed answer to single-byte reads decides how a status
 * poll ends. The tests compare the log, which shows what the chip was given, with the final
 * memory, which shows what was put back.
 */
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
    // The first record's address, 0x0100, becomes offset 0, so the byte for 0x0104 lands at offset
    // 4 and the rest stays 0xFF. A checksum is the complement of the sum: 05+01+00+01+02 = 09
    // gives F6, in either case of letters.
    EXPECT_TRUE(ReadS19Image("S0030000FC\r\nS10501000102f6\r\nS104010403F3\r\nS9030000FC\r\n", image));
    EXPECT_EQ(image, (Bytes{1, 2, 0xFF, 0xFF, 3, 0xFF}));
}

TEST(MonitorImage, RefusesDamagedFiles) {
    // In order: nothing at all, no end record, a wrong checksum, a count beyond the line, no
    // count, a count of zero, an address outside the image, and two files without a data record.
    for (const char* text :
         {"", "S10501000102F6\n", "S10501000102F7\nS9030000FC", "S1FF01000102F6\nS9030000FC", "S1\nS9030000FC",
          "S100\nS9030000FC", "S10501000102F6\nS104020003F6\nS9030000FC", "S904000000FB", "S5030000FC\nS9030000FC"}) {
        Bytes image(6);
        EXPECT_FALSE(ReadS19Image(text, image)) << text;
    }
}

/// Plain memory, where every single-byte read gives one value, and which remembers what was written where.
struct PlainLink : FakeLink {
    // Only switching buffering off can fail, which is how a block lost in the buffer comes to
    // light.
    bool SetBufferedMode(bool on) override { return on || flushes || SetError(BivoError::RLinkCommunication); }
    bool MemoryRead(uint32_t address, std::span<uint8_t> data) override {
        std::copy_n(memory.begin() + address, data.size(), data.begin());
        if (data.size() == 1) data[0] = answer;
        return true;
    }
    bool MemoryWrite(uint32_t address, std::span<const uint8_t> data) override {
        std::ranges::copy(data, memory.begin() + address);
        writes.emplace_back(address, Bytes(data.begin(), data.end()));
        return true;
    }
    [[nodiscard]] Bytes At(int address, int count) const {
        return {memory.begin() + address, memory.begin() + address + count};
    }
    /// The bytes of the first write that covered these.
    [[nodiscard]] Bytes Written(uint32_t address, size_t count) const {
        // A write counts only if it covers the whole range: one of 4 bytes at 0x400 answers for
        // 0x403. Taking the first one matters because later writes put the program's RAM back over
        // it.
        for (const auto& [start, bytes] : writes) {
            if (address < start || address + count > start + bytes.size()) continue;
            const auto first = bytes.begin() + (address - start);
            return {first, first + static_cast<ptrdiff_t>(count)};
        }
        return {};
    }
    /// Every write at `address`, in order.
    [[nodiscard]] std::vector<Bytes> WritesAt(uint32_t address) const {
        std::vector<Bytes> found;
        for (const auto& [start, bytes] : writes) {
            if (start == address) found.push_back(bytes);
        }
        return found;
    }

    Bytes memory = Bytes(0x10000);
    std::vector<std::pair<uint32_t, Bytes>> writes;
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
    // Stepping and stalled.
    const CoreControl core{0x40, 0x08, 0x7F98};
    EXPECT_EQ(Outcome(programmer.ProgramWithMonitor(0x018000, data, core)), Code(ProgError::FileOpen));
    folder.Write("m.s19", "S10501000102F6\nS9030000FC\n");
    EXPECT_EQ(Outcome(programmer.ProgramWithMonitor(0x018000, std::span(data).first(6), core)),
              Code(ProgError::BadParameter));
    // Both refusals, for the missing file and for six bytes instead of eight, come before anything
    // is written to the chip.
    EXPECT_TRUE(link.writes.empty());

    const Bytes program = RandomBytes(0x500);
    std::ranges::copy(program, link.memory.begin());
    const Bytes registers = RandomBytes(10, 2);
    std::ranges::copy(registers, link.memory.begin() + 0x7F01);
    EXPECT_EQ(Outcome(programmer.ProgramWithMonitor(0x018000, data, core)), 0);
    // Addresses go in high byte first: 0x505B, the register after it, 0x505F, four places in the
    // buffers at 0x400, and last the three-byte target 0x018000.
    EXPECT_EQ(link.Written(0x0F, 20),
              (Bytes{1, 2, 1, 0x50, 0x5B, 0x50, 0x5C, 0x50, 0x5F, 4, 3, 4, 4, 4, 5, 4, 7, 1, 0x80, 0}));
    EXPECT_EQ(link.Written(0x100, 3), (Bytes{1, 2, 0xFF}));
    for (const uint32_t flag : {0x400, 0x403, 0x404, 0x407}) EXPECT_EQ(link.Written(flag, 1), Bytes{0}) << flag;
    // Two buffers of four bytes, a flag at either end of two data bytes, take turns: 1 2 and 5 6
    // go to 0x400, 3 4 and 7 8 to 0x404.
    EXPECT_THAT(link.WritesAt(0x400), testing::Contains(Bytes{0, 1, 2, 1}));
    EXPECT_THAT(link.WritesAt(0x404), testing::Contains(Bytes{0, 7, 8, 1}));
    Bytes started = registers;
    // The first three register bytes become the PC, 0x000100, where the monitor was loaded. Six
    // others keep the program's values.
    std::ranges::copy(Bytes{0, 1, 0}, started.begin());
    started.back() = 0xE8;
    EXPECT_EQ(link.Written(0x7F01, 10), started);

    // It runs with its stepping off; the program finds its RAM, its registers and its stepping again, and its core
    // stalled with the pipe filled anew from its PC.
    EXPECT_THAT(link.WritesAt(0x7F98), testing::ElementsAre(Bytes{0x00, 0x09}, Bytes{0x40, 0x08}));
    // Against the program's 0x08, 0x01 drops the stall to let the monitor run, and 0x09 stalls the
    // core again.
    EXPECT_THAT(link.WritesAt(0x7F99), testing::ElementsAre(Bytes{0x01}, Bytes{0x09}));
    EXPECT_EQ(link.At(0, 0x500), program);
    EXPECT_EQ(link.At(0x7F01, 10), registers);

    link.answer = 0;
    // Without this, the checks below would also find the writes of the successful run.
    link.writes.clear();
    EXPECT_EQ(Outcome(programmer.ProgramWithMonitor(0x018000, data, core)), Code(ProgError::Buffer));
    EXPECT_EQ(link.At(0, 0x500), program) << "a failed burst keeps the RAM";
    EXPECT_THAT(link.WritesAt(0x7F99), testing::ElementsAre(Bytes{0x01}, Bytes{0x09}));
}

TEST_F(FlashProgrammer, TellsProtectionFromTimeOutAndNoticesALostBlock) {
    EXPECT_EQ(Outcome(programmer.ProgNBytesPlenk(0x8000, data)), Code(ProgError::Protected));
    link.answer = 0;
    EXPECT_EQ(Outcome(programmer.ProgNBlockPlenk(0x8000, data)), Code(ProgError::Timeout));
    link.answer = 4;
    EXPECT_EQ(Outcome(programmer.ProgNBlockPlenk(0x9000, data)), 0);
    EXPECT_EQ(link.At(0x9000, 8), data);
    // The second register receives the complement of the first: 0xFE is 0x01 inverted.
    EXPECT_EQ(link.At(0x505B, 2), (Bytes{0x01, 0xFE}));
    link.flushes = false;
    EXPECT_EQ(Outcome(programmer.ProgNBlockPlenk(0x9000, data)), Code(BivoError::RLinkCommunication));
}

}  // namespace
}  // namespace kelmora::test
