#include <algorithm>
#include <functional>
#include <iostream>

#include "platform/text.h"
#include "tests/plugin/plugin_test.h"
#include "tests/support/chip_files.h"

// The engine's calls in the orders that users at a bench, and the scripts of a production line, make them. Whatever the
// order, a job that ends with 1 leaves the chip holding its image, and a job that fails says why.
namespace kelmora::test {
namespace {

using testing::Each;
using testing::HasSubstr;

constexpr char kNotErased[] = "Programming failed. Check that the device is erased before programming";

class JobSession : public PluginTest {
protected:
    static constexpr uint32_t kPage = 0x400;

    /// The chip with the bytes of an image in its flash.
    DeviceArea MountProgrammed(const char* id, uint32_t seed = 1) {
        Mount(id);
        ECloseComm();
        std::filesystem::remove_all(bench.MemoryFile(chip).parent_path());  // A factory-new chip.
        DeviceArea flash = Area("FLASH");
        flash.FillRandomly(seed);
        if (EProgAll(flash.index) != 1) throw std::runtime_error("cannot program " + chip + ": " + Complaints());
        return flash;
    }

    /// The chip's flash from `first` to `last`.
    Bytes InChip(uint32_t first, uint32_t last) {
        const Bytes memory = ChipMemory();
        return {memory.begin() + (first - kFlash), memory.begin() + (last - kFlash) + 1};
    }

    static Bytes Range(const DeviceArea& area, uint32_t first, uint32_t last) {
        return {&area.At(first), &area.At(last) + 1};
    }

    uint8_t& Option(const std::string& name) {
        const DeviceArea options = Area("OPTIONS");
        return options.At(options.AddressOf(name));
    }

    void RunTheRamExample() {
        const std::string program = platform::PathToText(ProductDir() / "examples" / "ram_program.hex");
        received.Clear();
        EXPECT_EQ(ELoadFileExec(program.c_str(), ("DEVICE." + chip + ".Tessik").c_str()), 1) << Complaints();
        EXPECT_THAT(ChipMemory("ram.bin"), Each(0)) << "the RAM is cleared afterwards";
    }
};

// Flashes that take words only clear bits, and some of them do not complain about a bit that should go back to 1.
TEST_F(JobSession, ProgrammingOverProgrammedBytesFailsOnEveryFlashKind) {
    for (const char* id : {"423", "413", "451", "458", "410", "430", "415", "460", "450", "417"}) {
        SCOPED_TRACE(id);
        Mount(id);
        const DeviceArea flash = Area("FLASH");
        const uint32_t last = kFlash + kPage - 1;
        if (flash.erasable) {
            ASSERT_DONE(EEraseArea(flash.index, kFlash, flash.map.front().last));
        }
        std::fill(&flash.At(kFlash), &flash.At(last) + 1, 0x5A);
        ASSERT_DONE(EProgArea(flash.index, kFlash, last));

        std::fill(&flash.At(kFlash), &flash.At(last) + 1, 0xA5);
        if (flash.erasable) {
            EXPECT_REFUSED(EProgArea(flash.index, kFlash, last), kNotErased);
            EXPECT_THAT(InChip(kFlash, last), Each(0x5A)) << "a word that cannot be programmed is left as it was";
        } else {  // The loader erases each page as it programs it.
            ASSERT_DONE(EProgArea(flash.index, kFlash, last));
            EXPECT_THAT(InChip(kFlash, last), Each(0xA5));
        }
    }
}

// Below 2.6 V the chip is programmed in halfwords or bytes, which must leave what stays erased as alone as words do.
TEST_F(JobSession, TheSameJobGivesTheSameResultAtEverySupplyVoltage) {
    Mount("423");
    user.answer = [](const std::string&) { return true; };
    ASSERT_DONE(EAllRead(Area("OPTIONS").index));
    Option("GUARDS_0") &= ~0x02;  // Sector 1 is guarded against writing.
    ASSERT_DONE(EProgAll(Area("OPTIONS").index) && EVerifyAll(Area("OPTIONS").index));

    uint32_t seed = 0;
    for (const char* volts : {"3.3", "2.4", "1.9"}) {
        SCOPED_TRACE(volts);
        bench.Set("Voltage", volts);
        Mount("423");
        const DeviceArea flash = Area("FLASH");
        const uint32_t sector1 = flash.AddressOf("Sector 1");
        const uint32_t sector2 = flash.AddressOf("Sector 2");
        ASSERT_DONE(EEraseArea(flash.index, kFlash, sector1 - 1) && EEraseArea(flash.index, sector2, flash.Last()));

        flash.FillRandomly(++seed);
        std::fill(&flash.At(sector1), &flash.At(sector2 - 1) + 1, 0xFF);
        ASSERT_DONE(EProgAll(flash.index));
        EXPECT_TRUE(ChipMemory() == flash.Content());

        // Writing into the guarded sector is refused at every width, and changes nothing.
        flash.At(sector1 + 0x10) = 0;
        const Bytes before = ChipMemory();
        EXPECT_REFUSED(EProgArea(flash.index, sector1, sector2 - 1),
                       "Programming failed. Device is Write Protected. Check Option bytes values");
        EXPECT_TRUE(ChipMemory() == before);
    }
}

// Fails each command of a job's device initialisation in turn, on every kind of flash. A job that fails says why, and
// the next job, without the probe closed in between, works.
class InitialisationSweep : public JobSession, public testing::WithParamInterface<const char*> {
protected:
    struct Job {
        const char* name;
        std::function<int()> run;
    };

    void SetUp() override {
        clock.SetStep(std::chrono::milliseconds(50));  // Every poll is a command that the sweep must fail in turn.
        Mount(GetParam());
        const DeviceArea flash = Area("FLASH");
        if (flash.erasable) {
            ASSERT_DONE(EEraseArea(flash.index, flash.First(), flash.map.at(1).last));
        }
        flash.FillRandomly();
        ASSERT_DONE(EProgArea(flash.index, kFlash, kFlash + kPage - 1));
        ECloseComm();
        old.emplace(bench, chip, std::vector<std::string>{"flash.bin", "data.bin", "otp.bin", "options.bin"});
    }

    /// What a job's initialisation takes, with the opening and the closing of the probe.
    uint64_t InitialisationCommands() {
        const DeviceArea flash = Area("FLASH");
        const uint8_t kept = std::exchange(flash.At(kFlash + 1), 0);
        std::filesystem::remove(bench / "commands");
        // A programming off the flash's alignment is refused once the chip is known, before the chip is touched.
        const int refused = EProgArea(flash.index, kFlash + 1, kFlash + 1);
        flash.At(kFlash + 1) = kept;
        ECloseComm();
        return refused == 0 ? bench.Commands() : 0;
    }

    std::vector<Job> Jobs() {
        const DeviceArea flash = Area("FLASH");
        const uint32_t first = kFlash;
        const uint32_t last = first + kPage - 1;
        const uint32_t second = flash.map.at(1).first;  // Left erased; programming it needs no erase first.
        std::vector<Job> jobs = {
            {"read",
             [=, this] {
                 std::fill(&flash.At(first), &flash.At(last) + 1, 0);
                 return EReadArea(flash.index, first, last) && Range(flash, first, last) == InOld(first, last);
             }},
            {"verify", [=] { return EVerifyArea(flash.index, first, last); }},
            {"program", [=] { return EProgArea(flash.index, second, second + kPage - 1); }},
        };
        if (flash.erasable) {
            jobs.push_back({"blank check", [=] { return EBlankArea(flash.index, second, second + kPage - 1); }});
            jobs.push_back({"erase", [=] { return EEraseArea(flash.index, second, flash.map.at(1).last); }});
        }
        return jobs;
    }

    Bytes InOld(uint32_t first, uint32_t last) const {
        const Bytes& memory = (*old)["flash.bin"];
        return {memory.begin() + (first - kFlash), memory.begin() + (last - kFlash) + 1};
    }

    std::optional<ChipFiles> old;
};

TEST_P(InitialisationSweep, EachFailedCommandIsReportedAndTheNextJobWorks) {
    const uint64_t commands = InitialisationCommands();
    ASSERT_GT(commands, 20U) << Complaints();
    const DeviceArea flash = Area("FLASH");
    int failed = 0;
    int runs = 0;
    for (const char* fault : {"FailAt", "DeadFrom"}) {
        for (uint64_t command = 1; command <= commands && !HasFailure(); ++command) {
            for (const Job& job : Jobs()) {
                SCOPED_TRACE(testing::Message() << job.name << " with " << fault << " = " << command);
                old->Restore();
                std::filesystem::remove(bench / "commands");
                bench.Set(fault, command);
                received.Clear();
                const int result = job.run();
                const std::string complaints = Complaints();
                bench.Unset(fault);
                ++runs;
                if (result != 1) {
                    ++failed;
                    EXPECT_NE(complaints, "") << "a failed job says why";
                    // What the user does next: a failed programming may have begun, and its sector is erased again.
                    if (job.name == std::string_view("program") && flash.erasable) {
                        ASSERT_DONE(EEraseArea(flash.index, flash.map.at(1).first, flash.map.at(1).last));
                    }
                    EXPECT_EQ(job.run(), 1) << "the next job: " << Complaints();
                }
                ECloseComm();
            }
        }
    }
    std::cout << chip << ": " << commands << " commands of the initialisation, " << runs << " jobs with a fault, "
              << failed << " failed\n";
}

INSTANTIATE_TEST_SUITE_P(Plugin, InitialisationSweep, testing::Values("410", "430", "417", "423", "461", "450"),
                         [](const auto& test) { return std::string(test.param); });

// An erase takes every sector that holds a byte of its range, and only those.
TEST_F(JobSession, AnEraseTakesEachSectorThatHoldsAByteOfItsRange) {
    const struct {
        const char* id;
        uint32_t first;
        uint32_t last;
        uint32_t erasedUpTo;  // Exclusive; the erase starts at `first`.
    } cases[] = {
        {"410", 0x08000000, 0x08000400, 0x08000800},  // The last address starts a page.
        {"410", 0x08000400, 0x08000400, 0x08000800},  // A single byte.
        {"410", 0x08000000, 0x080007FF, 0x08000800},  // Up to a page's last byte.
        {"410", 0x08000400, 0x08000BFF, 0x08000C00},  // Two pages.
        {"423", 0x08004000, 0x08008000, 0x0800C000},  // The last address starts a sector.
        {"423", 0x08004000, 0x0800BFFF, 0x0800C000},  // Up to a sector's last byte.
        {"423", 0x0800C000, 0x0800C000, 0x08010000},  // A single byte.
    };
    for (const auto& [id, first, last, erasedUpTo] : cases) {
        SCOPED_TRACE(Format("%s [%X-%X]", id, first, last));
        const DeviceArea flash = MountProgrammed(id);
        const Bytes before = ChipMemory();
        ASSERT_DONE(EEraseArea(flash.index, first, last));

        Bytes expected = before;
        std::fill(expected.begin() + (first - kFlash), expected.begin() + (erasedUpTo - kFlash), 0xFF);
        EXPECT_EQ(FirstChange(expected, ChipMemory()), "");
    }
}

TEST_F(JobSession, AnEraseThatStartsInsideASectorSaysWhere) {
    for (const char* id : {"410", "423"}) {
        SCOPED_TRACE(id);
        const DeviceArea flash = MountProgrammed(id);
        const Bytes before = ChipMemory();
        EXPECT_REFUSED(EEraseArea(flash.index, 0x08000100, 0x080004FF),
                       "Erasing not allowed from address 0x8000100: an erase must start at the start of a sector !");
        EXPECT_TRUE(ChipMemory() == before);
    }
}

// What the option programming of one chip asked for does not outlive the chip's selection, nor the probe's closing.
TEST_F(JobSession, TheRequestsOfAnOptionProgrammingEndWithTheirDevice) {
    user.answer = [](const std::string&) { return true; };
    Mount("410");
    ASSERT_DONE(EAllRead(Area("OPTIONS").index));
    Option("READOUT") = 0xBB;
    ASSERT_DONE(EProgAll(Area("OPTIONS").index));
    ECloseComm();
    bench.Set("Chip", chip = "QOR32-417");
    ASSERT_EQ(ESelectDevice(chip.c_str()), 1);  // The tool stays selected, and the plug-in loaded.
    RunTheRamExample();
}

TEST_F(JobSession, AnAbortedOptionProgrammingLeavesNoRequestBehind) {
    const std::function<void()> ends[] = {
        [] { ECloseComm(); }, [this] { ASSERT_EQ(ESelectDevice(chip.c_str()), 1); },  // The same plug-in, still open.
    };
    for (const auto& end : ends) {
        user.answer = [](const std::string&) { return true; };
        Mount("417");
        ASSERT_DONE(EAllRead(Area("OPTIONS").index));
        Option("READOUT") = 0xBB;
        user.escapePressed = [] { return true; };
        EXPECT_REFUSED(EProgAll(Area("OPTIONS").index), "Programming aborted");
        user.escapePressed = [] { return false; };
        end();
        RunTheRamExample();
    }
}

}  // namespace
}  // namespace kelmora::test
