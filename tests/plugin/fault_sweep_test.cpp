#include <cstring>
#include <functional>

#include "tests/plugin/plugin_test.h"

// Runs a small job again and again, failing the first driver command, then the second, and so on until the job no
// longer meets the fault. Whatever fails, a job that says "done" must have done it.
namespace kelmora::test {
namespace {

namespace fs = std::filesystem;

class FaultSweep : public PluginTest, public testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    static constexpr uint32_t kJobSize = 0x400;

    void SetUp() override {
        clock.SetStep(std::chrono::milliseconds(50));  // Every poll is a command that the sweep must fail in turn.
        Mount(std::get<0>(GetParam()));
        ASSERT_DONE(EAllRead(Area("OPTIONS").index));
        oldFlash = RandomBytes(ChipMemory().size(), 7);
        oldOptions = ChipMemory("options.bin");
    }

    void Sweep(const std::function<bool()>& job, const std::function<void(bool succeeded)>& check) {
        const char* fault = std::get<1>(GetParam());
        for (uint64_t command = 1; !HasFailure(); ++command) {
            SCOPED_TRACE(testing::Message() << fault << " = " << command);
            WriteBytes(bench.MemoryFile(chip), oldFlash);
            WriteBytes(bench.MemoryFile(chip, "options.bin"), oldOptions);
            fs::remove(bench / "commands");
            received.Clear();

            bench.Set(fault, command);
            const bool succeeded = job();
            ECloseComm();
            bench.Unset(fault);
            const bool metTheFault = bench.Commands() >= command;
            check(succeeded);
            if (!metTheFault) {
                EXPECT_TRUE(succeeded) << Complaints();
                return;
            }
            if (succeeded) continue;

            received.Clear();
            EXPECT_TRUE(job()) << "with the fault gone: " << Complaints();
            ECloseComm();
            check(true);
        }
    }

    Bytes oldFlash;
    Bytes oldOptions;
};

TEST_P(FaultSweep, EraseProgramAndVerify) {
    const DeviceArea flash = Area("FLASH");
    flash.FillRandomly();
    const AddressRange sector = flash.map.front();
    const size_t sectorSize = std::max(sector.last - sector.first + 1, kJobSize);
    const uint32_t last = kFlash + kJobSize - 1;
    Sweep(
        [&] {
            return (!flash.erasable || EEraseArea(flash.index, kFlash, last)) && EProgArea(flash.index, kFlash, last)
                && EVerifyArea(flash.index, kFlash, last);
        },
        [&](bool succeeded) {
            const Bytes now = ChipMemory();
            EXPECT_TRUE(!succeeded || std::memcmp(now.data(), flash.image.data(), kJobSize) == 0);
            EXPECT_EQ(std::memcmp(now.data() + sectorSize, oldFlash.data() + sectorSize, now.size() - sectorSize), 0);
            EXPECT_EQ(ChipMemory("options.bin"), oldOptions);
        });
}

TEST_P(FaultSweep, Read) {
    const DeviceArea flash = Area("FLASH");
    Sweep(
        [&] {
            std::fill_n(flash.image.begin(), kJobSize, 0);
            return EReadArea(flash.index, kFlash, kFlash + kJobSize - 1) == 1;
        },
        [&](bool succeeded) {
            EXPECT_TRUE(!succeeded || std::memcmp(flash.image.data(), oldFlash.data(), kJobSize) == 0);
            EXPECT_TRUE(ChipMemory() == oldFlash);
            EXPECT_EQ(ChipMemory("options.bin"), oldOptions);
        });
}

TEST_P(FaultSweep, ProgramAndVerifyOptions) {
    const DeviceArea options = Area("OPTIONS");
    options.At(options.AddressOf("STARTUP")) ^= 0x40;
    const auto job = [&] { return EProgAll(options.index) && EVerifyAll(options.index); };
    ASSERT_DONE(job());
    const Bytes newOptions = ChipMemory("options.bin");
    ASSERT_NE(newOptions, oldOptions);

    Sweep(job, [&](bool succeeded) {
        // An interrupted option write can leave the chip read-protected, and lifting that erases it.
        const bool lifted = Complaints().find("Removing *READ PROTECTION*") != std::string::npos;
        EXPECT_TRUE(lifted || ChipMemory() == oldFlash);
        EXPECT_TRUE(!succeeded || ChipMemory("options.bin") == newOptions);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Plugin, FaultSweep,
    testing::Combine(testing::Values("412", "438", "444", "9A8", "458", "452", "457", "416", "429", "460", "450"),
                     testing::Values("FailAt", "DeadFrom")),
    [](const auto& test) { return std::string(std::get<0>(test.param)) + std::get<1>(test.param); });

}  // namespace
}  // namespace kelmora::test
