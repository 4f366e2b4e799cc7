#include "plugin-jtagswd/flash/flash_loader.h"
#include "plugin-jtagswd/flash/flash_unlock.h"
#include "tests/plugin/plugin_test.h"

namespace kelmora::test {
namespace {

/// Chips whose options start a watchdog at reset, which resets them unless it is refreshed in time.
class Watchdog : public PluginTest {
protected:
    /// Clears the option bits that leave the watchdogs to software, and has the chip take them up.
    void StartWatchdogsAtReset(const char* option, uint8_t softwareBits) {
        const DeviceArea options = Area("OPTIONS");
        ASSERT_DONE(EAllRead(options.index));
        uint8_t& startup = options.At(options.AddressOf(option));
        startup &= static_cast<uint8_t>(~softwareBits);
        const uint8_t expected = startup;
        ASSERT_DONE(EProgAll(options.index) && EVerifyAll(options.index));
        ECloseComm();

        startup = 0xFF;
        ASSERT_DONE(EAllRead(options.index));
        ASSERT_EQ(startup, expected);
    }
};

TEST_F(Watchdog, ALongJobKeepsTheWatchdogOfEachFamilyFromBiting) {
    const struct {
        const char* id;
        uint8_t softwareBits;
    } cases[] = {
        {"430", 0x01},  // The largest page flash, with two banks.
        {"446", 0x01},  // Page flash that reloads its options.
        {"448", 0x01},  // Page flash with the other option routine.
        {"9A8", 0x01},  // Page flash with its own clock, whose watchdog no halt stops.
        {"9B0", 0x01},  // The same, with twice the flash.
        {"419", 0x20},  // Sectors, with two banks.
        {"451", 0x20},  // Sectors, with boot addresses.
        {"437", 0x10},  // Half pages.
        {"447", 0x10},  // Half pages, with execute-only blocks.
        {"427", 0x10},  // Half pages of 256 bytes, with execute-only blocks.
        {"470", 0x01},  // Double words.
        {"450", 0x30},  // Two watchdogs.
    };
    for (const auto& [id, softwareBits] : cases) {
        SCOPED_TRACE(id);
        Mount(id);
        StartWatchdogsAtReset("STARTUP", softwareBits);

        const DeviceArea flash = Area("FLASH");
        flash.FillRandomly();
        const Bytes image = flash.Content();
        ASSERT_DONE(EProgAll(flash.index));
        if (flash.erasable) {
            ASSERT_DONE(EEraseArea(flash.index, kFlash, flash.Last()));
            ASSERT_DONE(EBlankAll(flash.index));
            ASSERT_DONE(EProgAll(flash.index));
        }
        ASSERT_DONE(EVerifyAll(flash.index));
        flash.Fill(0);
        ASSERT_DONE(EAllRead(flash.index));
        EXPECT_TRUE(flash.Content() == image);
        EXPECT_TRUE(ChipMemory() == image);
    }
}

// The back end refreshes the watchdog before each chunk that it hands to the loader; within a chunk that is left to the
// loader. Here the whole flash goes to it at once, which takes longer than the watchdog waits, and neither a halt of
// the core nor the device set-up stops it.
TEST_F(Watchdog, TheLoaderRefreshesAStartedWatchdogWithinOneLongRun) {
    for (const char* id : {"9A8", "9B0", "410"}) {
        SCOPED_TRACE(id);
        Mount(id);
        StartWatchdogsAtReset("STARTUP", 0x01);

        jtagswd::cProbeLink link;
        ASSERT_EQ(link.OpenAndConnect(jtagswd::Protocol::Swd, ProductDir(), jtagswd::ConnectMode::UnderReset, 0),
                  jtagswd::ProbeResultCode::Ok);
        jtagswd::cFlashLoader loader(link, ProductDir());
        const jtagswd::DeviceSettings device = jtagswd::ReadDeviceSettings(chip, {}).value();
        ASSERT_TRUE(Succeeded(loader.IdentifyDevice()) && UnlockFlash(jtagswd::RegisterAccess(link), device));

        const Bytes image = RandomBytes(Area("FLASH").image.size());
        const uint64_t before = bench.Commands();
        ASSERT_EQ(loader.ProgramFlash(kFlash, image, false), jtagswd::ProbeResultCode::Ok);
        link.Close();
        ASSERT_GT(bench.Commands() - before, 600U);  // Longer than the half second that it waits after a reset.
        EXPECT_TRUE(bench.Flash(chip) == image);
    }
}

}  // namespace
}  // namespace kelmora::test
