#include "plugin-jtagswd/flash/flash_loader.h"

#include <algorithm>

#include "plugin-jtagswd/flash/flash_unlock.h"
#include "tests/plugin/plugin_test.h"

namespace kelmora::test {
namespace {

using namespace jtagswd;

/// What the link and the routines offer beyond the engine's reach, tried on the bench directly.
class LoaderTest : public PluginTest {
protected:
    void Connect(const std::string& id) {
        link.Close();
        bench.Set("Chip", chip = "QOR32-" + id);
        ASSERT_EQ(link.OpenAndConnect(Protocol::Swd, ProductDir(), ConnectMode::UnderReset, 0), ProbeResultCode::Ok);
    }

    cProbeLink link;
};

TEST_F(LoaderTest, ALargeUnalignedTransferArrivesWhole) {
    Connect("419");
    const Bytes sent = RandomBytes(0x18002);
    Bytes back(sent.size());
    ASSERT_TRUE(Succeeded(link.WriteMemory(0x20000003, sent)) && Succeeded(link.ReadMemory(0x20000003, back)));
    EXPECT_TRUE(back == sent);
}

TEST_F(LoaderTest, EachLoaderErasesWhenAskedTo) {
    const std::pair<const char*, uint32_t> cases[] = {{"410", 0x400},    {"430", 0x80000}, {"9B0", 0x800},
                                                      {"419", 0x100000}, {"415", 0x80000}, {"450", 0x120000}};
    for (const auto& [id, offset] : cases) {
        SCOPED_TRACE(id);
        Connect(id);
        cFlashLoader loader(link, ProductDir());
        const DeviceSettings device = ReadDeviceSettings(chip, {}).value();
        ASSERT_TRUE(Succeeded(loader.IdentifyDevice()) && UnlockFlash(RegisterAccess(link), device));

        const Bytes fresh = RandomBytes(0x1000, 2);
        ASSERT_EQ(loader.ProgramFlash(kFlash + offset, RandomBytes(0x1000), false), ProbeResultCode::Ok);
        ASSERT_EQ(loader.ProgramFlash(kFlash + offset, fresh, true), ProbeResultCode::Ok);
        link.Close();
        EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), bench.Flash(chip).begin() + offset));
    }
}

TEST_F(LoaderTest, AttachingLeavesTheProgramRunningWhereItIs) {
    constexpr uint32_t kLoop = 0x20000100;
    constexpr std::array<uint8_t, 2> kBranchToItself{0xFE, 0xE7};
    Connect("410");
    ASSERT_TRUE(Succeeded(link.WriteMemory(kLoop, kBranchToItself))
                && Succeeded(link.WriteCoreRegister(CoreRegister::Pc, kLoop)) && Succeeded(link.RunCore()));

    ASSERT_EQ(link.Connect(Protocol::Swd, ConnectMode::AttachOnly), ProbeResultCode::Ok);
    CoreStatus status{};
    ASSERT_TRUE(Succeeded(link.GetCoreStatus(status)));
    EXPECT_EQ(status, CoreStatus::Running);

    uint32_t pc = 0;
    ASSERT_TRUE(Succeeded(link.Halt(true)) && Succeeded(link.ReadCoreRegister(CoreRegister::Pc, pc)));
    EXPECT_EQ(pc, kLoop);
}

TEST_F(LoaderTest, ABreakpointInFlashNeedsAComparator) {
    Connect("410");  // The simulated cores have none.
    EXPECT_EQ(link.AddBreakpoint(kFlash + 0x100), ProbeResultCode::NoComparator);
}

}  // namespace
}  // namespace kelmora::test
