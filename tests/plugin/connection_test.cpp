/*
 * Checks the messages a user gets when the driver, the probe or the chip cannot be reached. The
 * tests alter the plug-in's folder or the simulated bench, then attempt a read and compare the
 * refusal text.
 */
#include "tests/plugin/plugin_test.h"

namespace kelmora::test {
namespace {

namespace fs = std::filesystem;

class Connection : public PluginTest {
protected:
    // The chip is taken away after Mount(), so the device is selected normally and only the read
    // fails. Bench settings made before the call stay in force.
    int ReadWithoutTarget() {
        Mount("410");
        bench.Set("Chip", "none");
        return EAllRead(Area("FLASH").index);
    }
};

TEST_F(Connection, AMissingDriverIsReportedAndLogged) {
    const Path folder = MovePluginTo("bare");
    EXPECT_REFUSED(ReadWithoutTarget(), "Dravik DLL not found. Please, re-install the software.");
    EXPECT_THAT(ReadText(folder / "Error.log"), testing::HasSubstr("Failure loading DravikUSBDriver.dll"));

    // This comes last, because without the file a device cannot even be selected.
    fs::remove(folder / "qor32BlankCheck.bin");
    EXPECT_REFUSED(ESelectDevice("QOR32-410"), "Cannot find qor32BlankCheck.bin file. Reinstall the software.");
}

TEST_F(Connection, TheOlderDriverFlavourReachesTheProbe) {
    const Path folder = MovePluginTo("older");
    CopyInto(folder, folder.parent_path() / "old-flavour" / platform::LibraryFileName("DravikUSBDriver"));
    // A complaint about the cable, not about the DLL, shows that the older driver was loaded and
    // got as far as looking for the chip.
    EXPECT_REFUSED(ReadWithoutTarget(), "Cannot communicate with the device !\nCheck the SWD cable");
    ECloseComm();
    EXPECT_GT(bench.Commands(), 0u);
}

// The settings pile up, and each new trouble is noticed before the earlier ones. The chip is still
// missing when the old firmware is reported, so the order of these steps matters.
TEST_F(Connection, EachTroubleWithTheProbeHasItsText) {
    EXPECT_REFUSED(ReadWithoutTarget(), "Cannot communicate with the device !\nCheck the SWD cable");

    bench.Set("ProbeVersion", 1);
    bench.Set("ProbeFirmware", 10);
    EXPECT_REFUSED(ReadWithoutTarget(), "The Dravik firmware is too old.");

    bench.Set("DeadFrom", 1);
    EXPECT_REFUSED(ReadWithoutTarget(), "Dravik error (USB communication error).");

    bench.Set("Probes", 0);
    EXPECT_REFUSED(ReadWithoutTarget(), "Dravik error.");
}

}  // namespace
}  // namespace kelmora::test
