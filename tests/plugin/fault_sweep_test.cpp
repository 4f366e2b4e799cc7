#include <cstring>
#include <functional>

#include "tests/plugin/plugin_test.h"
#include "tests/support/chip_files.h"

// Runs a small job again and again, failing the first driver command, then the second, and so on until the job no
// longer meets the fault. Whatever fails, a job that says "done" must have done it, and nothing else.
namespace kelmora::test {
namespace {

using Memories = std::map<std::string, Bytes>;

/// Whether the whole memory holds one of the values that an erase leaves.
bool Erased(const Bytes& memory) {
    return !memory.empty() && (memory.front() == 0x00 || memory.front() == 0xFF)
        && std::ranges::all_of(memory, [&](uint8_t value) { return value == memory.front(); });
}

class FaultSweep : public PluginTest, public testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    static constexpr uint32_t kJobSize = 0x400;

    void SetUp() override {
        clock.SetStep(std::chrono::milliseconds(50));  // Every poll is a command that the sweep must fail in turn.
        Mount(std::get<0>(GetParam()));
        ASSERT_DONE(EAllRead(Area("OPTIONS").index));
        WriteBytes(bench.MemoryFile(chip), RandomBytes(ChipMemory().size(), 7));
        old.emplace(bench, chip, std::vector<std::string>{"flash.bin", "data.bin", "otp.bin", "options.bin"});
    }

    /// Expects every memory but those named to be as it was.
    void ExpectOthersUnchanged(const Memories& now, std::initializer_list<std::string_view> changing) {
        for (const auto& [name, bytes] : now) {
            if (std::ranges::find(changing, name) == changing.end()) {
                EXPECT_EQ(FirstChange((*old)[name], bytes), "") << "in " << name;
            }
        }
    }

    void Sweep(const std::function<bool()>& job, const std::function<void(bool succeeded, const Memories&)>& check) {
        const auto run = [&] {
            received.Clear();
            const bool succeeded = job();
            ECloseComm();
            return succeeded;
        };
        // The run without a fault bounds the sweep: with the polled clock, each run serves the same commands.
        old->Restore();
        std::filesystem::remove(bench / "commands");
        ASSERT_TRUE(run()) << Complaints();
        check(true, old->Now());
        const uint64_t whole = bench.Commands();
        const size_t openFiles = OpenFileCount();

        const char* fault = std::get<1>(GetParam());
        for (uint64_t command = 1; command <= whole + 1 && !HasFailure(); ++command) {
            SCOPED_TRACE(testing::Message() << fault << " = " << command << " of " << whole);
            old->Restore();
            std::filesystem::remove(bench / "commands");

            bench.Set(fault, command);
            const bool succeeded = run();
            bench.Unset(fault);
            const bool metTheFault = bench.Commands() >= command;
            check(succeeded, old->Now());
            EXPECT_EQ(metTheFault, command <= whole) << "the job served " << bench.Commands() << " commands";
            if (!metTheFault) {
                EXPECT_TRUE(succeeded) << Complaints();
            }
            if (!succeeded) {
                EXPECT_TRUE(run()) << "with the fault gone: " << Complaints();
                check(true, old->Now());
            }
            EXPECT_EQ(OpenFileCount(), openFiles) << "files left open";
        }
    }

    /// Sweeps an option job that changes the STARTUP byte; once done, the chip holds the options of the run without a
    /// fault.
    void SweepOptions(const std::function<bool()>& job) {
        const DeviceArea options = Area("OPTIONS");
        options.At(options.AddressOf("STARTUP")) ^= 0x40;
        ASSERT_DONE(job());
        const Bytes newOptions = ChipMemory("options.bin");
        ASSERT_NE(newOptions, (*old)["options.bin"]);

        Sweep(job, [&](bool succeeded, const Memories& now) {
            EXPECT_TRUE(!succeeded || now.at("options.bin") == newOptions)
                << FirstChange(newOptions, now.at("options.bin"));
            // An interrupted option write can leave the chip read-protected, and lifting that erases it.
            const bool lifted = Complaints().find("Removing *READ PROTECTION*") != std::string::npos;
            for (const char* erasable : {"flash.bin", "data.bin"}) {
                if (!now.contains(erasable)) continue;
                if (lifted && Erased(now.at(erasable))) continue;
                EXPECT_EQ(FirstChange((*old)[erasable], now.at(erasable)), "")
                    << "in " << erasable << ", lifted: " << lifted;
            }
            ExpectOthersUnchanged(now, {"options.bin", "flash.bin", "data.bin"});
        });
    }

    std::optional<ChipFiles> old;
};

TEST_P(FaultSweep, EraseProgramAndVerify) {
    const DeviceArea flash = Area("FLASH");
    flash.FillRandomly();
    const uint32_t last = kFlash + kJobSize - 1;
    // The erase may clear the whole of each sector that the job touches.
    Span sectors{kJobSize, 0};
    for (const AddressRange& sector : flash.map) {
        if (sector.first > last) continue;
        sectors.first = std::min<size_t>(sectors.first, sector.first - kFlash);
        sectors.last = std::max<size_t>(sectors.last, sector.last - kFlash);
    }
    Sweep(
        [&] {
            return (!flash.erasable || EEraseArea(flash.index, kFlash, last)) && EProgArea(flash.index, kFlash, last)
                && EVerifyArea(flash.index, kFlash, last);
        },
        [&](bool succeeded, const Memories& now) {
            const Bytes& memory = now.at("flash.bin");
            EXPECT_TRUE(!succeeded || std::memcmp(memory.data(), flash.image.data(), kJobSize) == 0);
            EXPECT_EQ(FirstChange((*old)["flash.bin"], memory, {sectors}), "") << "outside the job's sectors";
            ExpectOthersUnchanged(now, {"flash.bin"});
        });
}

TEST_P(FaultSweep, Read) {
    const DeviceArea flash = Area("FLASH");
    Sweep(
        [&] {
            std::fill_n(flash.image.begin(), kJobSize, 0);
            return EReadArea(flash.index, kFlash, kFlash + kJobSize - 1) == 1;
        },
        [&](bool succeeded, const Memories& now) {
            EXPECT_TRUE(!succeeded || std::memcmp(flash.image.data(), (*old)["flash.bin"].data(), kJobSize) == 0);
            ExpectOthersUnchanged(now, {});
        });
}

TEST_P(FaultSweep, ProgramAndVerifyOptions) {
    const DeviceArea options = Area("OPTIONS");
    SweepOptions([&] { return EProgAll(options.index) && EVerifyAll(options.index); });
}

INSTANTIATE_TEST_SUITE_P(
    Plugin, FaultSweep,
    testing::Combine(testing::Values("412", "438", "444", "9A8", "458", "452", "457", "416", "429", "460", "450"),
                     testing::Values("FailAt", "DeadFrom")),
    [](const auto& test) { return std::string(std::get<0>(test.param)) + std::get<1>(test.param); });

// The chips that take their option bytes one by one can be given some of them: the others must keep their values.
class OptionRangeSweep : public FaultSweep {};

TEST_P(OptionRangeSweep, ProgramTheFirstOptionsAndVerifyAll) {
    const DeviceArea options = Area("OPTIONS");
    SweepOptions([&] {
        return EProgArea(options.index, options.First(), options.AddressOf("STARTUP")) && EVerifyAll(options.index);
    });
}

INSTANTIATE_TEST_SUITE_P(Plugin, OptionRangeSweep,
                         testing::Combine(testing::Values("412", "438", "9A8", "416", "457"),
                                          testing::Values("FailAt", "DeadFrom")),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param)) + std::get<1>(test.param);
                         });

}  // namespace
}  // namespace kelmora::test
