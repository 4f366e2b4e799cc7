#include "platform/text.h"
#include "tests/plugin/plugin_test.h"

namespace kelmora::test {
namespace {

using testing::HasSubstr;

using WriteProtection = PluginTest;

// A guarded area refuses programming and erasing, keeps its bytes, and the job says why. An erase stops at once, also
// where the second bank has a status register of its own.
TEST_F(WriteProtection, AGuardedAreaKeepsItsBytesAndTheJobSaysWhy) {
    const struct {
        const char* id;
        const char* guards;
        uint8_t value;
        uint32_t offset, size;
    } cases[] = {
        {"430", "GUARDS_24", 0x7F, 0x80000, 0x1000},   // The last guard covers all from the 124th KB on.
        {"450", "GUARDS_8", 0xFE, 0x100000, 0x20000},  // The first sector of the second bank.
        {"463", "GUARDS_8", 0x7D, 0xA0000, 0x20000},   // Sector 9, above the first byte of guards.
        {"463", "GUARDS_8", 0x3F, 0x160000, 0x20000},  // The last guard covers sectors 14 and 15.
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(Format("%s %s=0x%02X", row.id, row.guards, row.value));
        Mount(row.id);
        ASSERT_NO_FATAL_FAILURE(ProgramOption(row.guards, row.value));
        const uint32_t first = kFlash + row.offset;
        const uint32_t last = first + row.size - 1;

        const DeviceArea flash = Area("FLASH");
        flash.FillRandomly();
        const Bytes erased = ChipMemory();
        EXPECT_REFUSED(EProgArea(flash.index, first, last),
                       "Programming failed. Device is Write Protected. Check Option bytes values");
        EXPECT_TRUE(ChipMemory() == erased);

        const Bytes content = RandomBytes(flash.image.size(), 3);
        WriteBytes(bench.MemoryFile(chip), content);
        received.Clear();
        EXPECT_EQ(EEraseArea(flash.index, first, last), 0);
        const std::string complaints = Complaints();
        EXPECT_THAT(complaints, HasSubstr("Erasing failed. Device is Write Protected. Check Option bytes values"));
        EXPECT_THAT(complaints, testing::Not(HasSubstr("Blank checking")));
        EXPECT_TRUE(ChipMemory() == content);
    }
}

}  // namespace
}  // namespace kelmora::test
