#include <functional>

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

    /// How often the chip's watchdogs have reset it. This closes the probe, so that the bench's files are current.
    uint64_t WatchdogResets() {
        ECloseComm();
        return std::stoull(ReadText(bench.MemoryFile(chip, "watchdog-resets")));
    }

    /// Connecting to a clocked chip resets it, and waits for that reset long enough for the watchdog, which no halt
    /// stops, to bite as well. Those resets belong to the connection, which every job makes afresh.
    void CountResetsOfConnecting() {
        const uint64_t before = WatchdogResets();
        ASSERT_DONE(EReadArea(Area("FLASH").index, kFlash, kFlash + 3));
        resetsOfConnecting_ = WatchdogResets() - before;
    }

    /// A job that a watchdog interrupts may still end with the right bytes, but the chip has been reset behind the
    /// user's back: its firmware restarted, and its clock and flash interface are back to their reset state.
    void RunWithoutReset(const char* job, const std::function<int()>& run) {
        SCOPED_TRACE(job);
        const uint64_t before = WatchdogResets();
        ASSERT_DONE(run());
        EXPECT_EQ(WatchdogResets() - before, resetsOfConnecting_) << "a watchdog reset the chip during the job";
    }

    uint64_t resetsOfConnecting_ = 0;
};

TEST_F(Watchdog, ALongJobKeepsTheWatchdogOfEachFamilyFromBiting) {
    const struct {
        const char* id;
        uint8_t softwareBits;
        bool unstoppable;  // By a halt of the core. Where a halt stops it, not even connecting lets it bite.
    } cases[] = {
        {"430", 0x01, false},  // The largest page flash, with two banks.
        {"446", 0x01, false},  // Page flash that reloads its options.
        {"448", 0x01, false},  // Page flash with the other option routine.
        {"9A8", 0x01, true},   // Page flash with its own clock.
        {"9B0", 0x01, true},   // The same, with twice the flash.
        {"419", 0x20, false},  // Sectors, with two banks.
        {"451", 0x20, false},  // Sectors, with boot addresses.
        {"437", 0x10, false},  // Half pages.
        {"447", 0x10, false},  // Half pages, with execute-only blocks.
        {"427", 0x10, false},  // Half pages of 256 bytes, with execute-only blocks.
        {"470", 0x01, false},  // Double words.
        {"450", 0x30, false},  // Two watchdogs.
    };
    for (const auto& [id, softwareBits, unstoppable] : cases) {
        SCOPED_TRACE(id);
        Mount(id);
        StartWatchdogsAtReset("STARTUP", softwareBits);
        resetsOfConnecting_ = 0;
        if (unstoppable) CountResetsOfConnecting();

        const DeviceArea flash = Area("FLASH");
        flash.FillRandomly();
        const Bytes image = flash.Content();
        const auto program = [&] { return EProgAll(flash.index); };
        RunWithoutReset("program", program);
        if (flash.erasable) {
            RunWithoutReset("erase", [&] { return EEraseArea(flash.index, kFlash, flash.Last()); });
            RunWithoutReset("blank check", [&] { return EBlankAll(flash.index); });
            RunWithoutReset("program again", program);
        }
        RunWithoutReset("verify", [&] { return EVerifyAll(flash.index); });
        flash.Fill(0);
        RunWithoutReset("read", [&] { return EAllRead(flash.index); });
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
        const uint64_t resets = WatchdogResets();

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
        EXPECT_EQ(WatchdogResets(), resets);
    }
}

}  // namespace
}  // namespace kelmora::test
