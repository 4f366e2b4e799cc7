/*
 * Drives the flash writer over a link whose chip is a plain byte array, so that the outcome can be
 * read straight from that array. The first test gives it sizes that rule out its monitor and
 * expects the data to arrive all the same; the second refuses a read and expects flash to stay
 * untouched. The way taken shows only indirectly, in the count of writes to flash. Each case
 * builds its own link and writer, so that no count carries over.
 */
#include "debug-interface/target/flash_writer.h"

#include <gmock/gmock.h>

#include "tests/mendo/error_codes.h"
#include "tests/mendo/layers/fake_link.h"
#include "tests/mendo/layers/outcome.h"
#include "tests/support/scratch.h"
#include "tests/support/test_host.h"

namespace kelmora::test {
namespace {

using namespace mendo;

constexpr uint32_t kFlash = 0x8000, kStatus = 0x5078, kParameterBlock = 0x0F;

/// Memory whose flash controller is always done, and which can refuse to read one address.
struct MemoryLink : FakeLink {
    bool MemoryRead(uint32_t address, std::span<uint8_t> data) override {
        // Matches only the address at which a read starts; a longer read that merely covers it
        // goes through.
        if (address == unreadable) return SetError(BivoError::MemoryRead);
        std::copy_n(memory.begin() + address, data.size(), data.begin());
        // Patched after the copy, so that a poll sees 0x04 whatever the array holds there.
        if (address == kStatus) data[0] = 0x04;
        return true;
    }
    bool MemoryWrite(uint32_t address, std::span<const uint8_t> data) override {
        // Counts calls, not bytes: a block written in one call adds one.
        if (address >= kFlash) ++flashWrites;
        std::ranges::copy(data, memory.begin() + address);
        return true;
    }

    Bytes memory = Bytes(0x20000, 0xEE);
    uint32_t unreadable = 0;
    int flashWrites = 0;
};

McuDescription Mcu(uint32_t blockSize, uint32_t blocksPerBuffer, const Path& monitor, uint32_t die = 1) {
    McuDescription mcu;
    mcu.dbId = die;
    mcu.fcsrAddress = 0x5070;
    mcu.iapsrAddress = kStatus;
    mcu.flash.blockSize = blockSize;
    mcu.flash.bootCode = monitor;
    mcu.flash.bootCodeEntry = 0x100;
    mcu.flash.progBufAddr = 0x300;
    mcu.flash.progBufSize = blocksPerBuffer;
    return mcu;
}

TEST(FlashWriter, SizesOfZeroFallBackToSlowerWaysThatStillWrite) {
    const PolledClock clock;
    const ScratchFolder folder;
    folder.Write("m.s19", "S10501007FFF7B\nS9030000FC\n");
    const struct {
        const char* name;
        uint32_t blockSize;
        uint32_t blocksPerBuffer;
        size_t size;
        uint32_t die = 1;
    } cases[] = {
        {"no block size: by bytes", 0, 2, 300},
        {"no buffer: by blocks", 8, 0, 8 * 40},
        {"a burst of no block: by blocks", 8, 16, 8 * 20},
        {"a die without block mode: by bytes", 8, 2, 8 * 40, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryLink link;
        cDmCellSet cells;
        FlashWriter writer(link, Mcu(c.blockSize, c.blocksPerBuffer, folder / "m.s19", c.die), cells);
        const Bytes data = RandomBytes(c.size);
        EXPECT_EQ(Outcome(writer.Write(kFlash, data)), 0);
        EXPECT_EQ(Bytes(link.memory.begin() + kFlash, link.memory.begin() + kFlash + c.size), data);
        EXPECT_EQ(link.memory[kParameterBlock], 0xEE) << "the monitor was started";
        // Writing by bytes takes one call per byte, such as 300 calls for 300 bytes. Any other
        // count means that larger pieces were sent.
        EXPECT_EQ(link.flashWrites == static_cast<int>(c.size), c.blockSize == 0 || c.die == 7) << "by bytes";
    }
}

TEST(FlashWriter, AHeadOrTailThatCannotBeReadStopsTheWrite) {
    const PolledClock clock;
    // The ten bytes go to offsets 2 to 11, so with blocks of 8 the head to preserve starts at
    // offset 0 and the tail at offset 12.
    for (const uint32_t unreadable : {kFlash, kFlash + 12}) {
        MemoryLink link;
        link.unreadable = unreadable;
        cDmCellSet cells;
        FlashWriter writer(link, Mcu(8, 2, {}), cells);
        EXPECT_EQ(Outcome(writer.Write(kFlash + 2, RandomBytes(10))), Code(BivoError::MemoryRead));
        EXPECT_EQ(link.flashWrites, 0);
    }
}

}  // namespace
}  // namespace kelmora::test
