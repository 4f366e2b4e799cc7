#include "tests/plugin/plugin_test.h"

namespace kelmora::test {
namespace {

using testing::HasSubstr;

class BankProtection : public PluginTest {};

// The second bank has a status register of its own, and a protected page there must stop the erase at once.
TEST_F(BankProtection, AProtectedPageInTheSecondBankFailsTheEraseAndKeepsItsBytes) {
    const struct {
        const char* id;
        const char* guards;
        uint8_t value;
        uint32_t offset, size;
    } cases[] = {
        {"430", "GUARDS_24", 0x7F, 0x80000, 0x1000},   // The last guard covers all from the 124th KB on.
        {"450", "GUARDS_8", 0xFE, 0x100000, 0x20000},  // The first sector of the second bank.
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        Mount(row.id);
        const DeviceArea options = Area("OPTIONS");
        ASSERT_DONE(EAllRead(options.index));
        options.At(options.AddressOf(row.guards)) = row.value;
        ASSERT_DONE(EProgAll(options.index) && EVerifyAll(options.index));

        const DeviceArea flash = Area("FLASH");
        const Bytes content = RandomBytes(flash.image.size(), 3);
        WriteBytes(bench.MemoryFile(chip), content);
        received.Clear();
        EXPECT_EQ(EEraseArea(flash.index, kFlash + row.offset, kFlash + row.offset + row.size - 1), 0);
        const std::string complaints = Complaints();
        EXPECT_THAT(complaints, HasSubstr("Erasing failed. Device is Write Protected. Check Option bytes values"));
        EXPECT_THAT(complaints, testing::Not(HasSubstr("Blank checking")));
        EXPECT_TRUE(ChipMemory() == content);
    }
}

}  // namespace
}  // namespace kelmora::test
