#include "platform/text.h"
#include "tests/plugin/plugin_test.h"

namespace kelmora::test {
namespace {

using testing::Each;

class Failure : public PluginTest {
protected:
    /// A QOR32-410 with random bytes in its image.
    DeviceArea MountFlash() {
        Mount("410");
        DeviceArea flash = Area("FLASH");
        flash.FillRandomly();
        return flash;
    }

    void PutInChip(const Bytes& flash) { WriteBytes(bench.MemoryFile("QOR32-410"), flash); }

    /// Where the chip has no memory, after a gap.
    void MapPageBeyondTheFlash() {
        const std::string lastPage = "[0x0801FC00-0x0801FFFF]";
        EditConfiguration("DBCFILE.CNF", lastPage, lastPage + "\n[0x08030000-0x080303FF]");
    }

    static constexpr char kSecondPage[] = "[0x08000400-0x080007FF]";
};

TEST_F(Failure, TheWrongChipIsLeftAlone) {
    const DeviceArea flash = MountFlash();
    bench.Set("Chip", chip = "QOR32-414");
    EXPECT_REFUSED(EProgAll(flash.index), "Wrong device selected !");
    EXPECT_THAT(ChipMemory(), Each(0xFF));
}

TEST_F(Failure, TwinsThatShareAnIdentifierAreToldApartByTheirCore) {
    Mount("413");
    bench.Set("DeviceId", 0x411);
    ASSERT_DONE(EAllRead(Area("FLASH").index));
    ECloseComm();
    bench.Set("Chip", chip = "QOR32-411");
    EXPECT_REFUSED(EAllRead(Area("FLASH").index), "Wrong device selected !");
}

TEST_F(Failure, AProbeFirmwareThatIsNotTheLatestOnlyWarns) {
    const struct {
        int version;
        int firmware;
        bool warned;
    } cases[] = {{1, 11, true}, {1, 13, false}, {2, 21, true}, {2, 23, true}, {2, 24, false}};
    for (const auto& [version, firmware, warned] : cases) {
        SCOPED_TRACE(Format("V%d.J%d", version, firmware));
        ECloseComm();
        bench.Set("ProbeVersion", version);
        bench.Set("ProbeFirmware", firmware);
        Mount("410");
        received.Clear();
        ASSERT_DONE(EAllRead(Area("FLASH").index));
        EXPECT_EQ(received.warnings,
                  warned ? Texts{"Warning: Old Dravik firmware version detected.\nYou can update the "
                                 "Dravik firmware with DravikUpgrade.exe utility and reboot the "
                                 "Dravik with USB cable."}
                         : Texts{});
    }
}

TEST_F(Failure, AStuckByteIsFound) {
    bench.Set("StuckByte", kFlash + 0x123);
    const DeviceArea flash = MountFlash();
    flash.At(kFlash + 0x123) = 0;
    EXPECT_FALSE(EProgAll(flash.index) && EVerifyAll(flash.index));
    EXPECT_REFUSED(EVerifyAll(flash.index), "Verify failed at address 0x8000123");
}

TEST_F(Failure, APulledCableNeverPutsAStaleByteInTheImage) {
    PutInChip(Bytes(128 << 10, 0x11));
    const DeviceArea flash = MountFlash();
    ASSERT_DONE(EAllRead(flash.index));
    ECloseComm();
    bench.Set("DeadFrom", 2 * bench.Commands() - 20);

    flash.Fill(0x22);
    EXPECT_REFUSED(EAllRead(flash.index), "Error while reading address");
    EXPECT_EQ((std::ranges::count(flash.image, 0x11) % 1024), 0);
    EXPECT_EQ(flash.image.back(), 0x22);
}

TEST_F(Failure, EscapeEndsEachOperation) {
    const DeviceArea flash = MountFlash();
    user.escapePressed = [] { return true; };
    EXPECT_REFUSED(EProgAll(flash.index), "Programming aborted");
    EXPECT_REFUSED(EVerifyAll(flash.index), "Verifying aborted");
    EXPECT_REFUSED(EAllRead(flash.index), "Reading aborted");
    EXPECT_REFUSED(EBlankAll(flash.index), "Blank checking aborted");
    EXPECT_REFUSED(EEraseAll(flash.index), "Erasing and blank checking aborted");
    EXPECT_THAT(ChipMemory(), Each(0xFF));
}

TEST_F(Failure, ProtectionIsNotSetWithoutAYes) {
    Mount("413");
    const DeviceArea options = Area("OPTIONS");
    ASSERT_DONE(EAllRead(options.index));
    options.At(options.AddressOf("READOUT")) = 0xCC;
    EXPECT_REFUSED(EProgAll(options.index), "Option programming aborted !");
    ASSERT_DONE(EBlankAll(Area("FLASH").index));

    ASSERT_DONE(ESelectDevice(chip.c_str()));
    const DeviceArea again = Area("OPTIONS");
    ASSERT_DONE(EAllRead(again.index));
    again.At(again.AddressOf("READOUT")) = 0xCC;
    user.answer = [](const std::string&) { return true; };
    ASSERT_DONE(EProgAll(again.index));
    EXPECT_REFUSED(EAllRead(again.index), "Protection Level 2, no more communication is possible");
}

// Over JTAG these chips answer an option-word write with a fault though it has worked, so its failure tells nothing;
// the log says what the chip made of it.
TEST_F(Failure, OverJtagAFailedOptionWordWriteLeavesNoTextOfItsOwn) {
    const Path folder = MovePluginTo("jtag", {"DravikUSBDriver"});
    clock.SetStep(std::chrono::milliseconds(50));
    for (const char* protocol : {"SWD", "JTAG"}) {
        SCOPED_TRACE(protocol);
        Mount("417", protocol);
        const DeviceArea options = Area("OPTIONS");
        ASSERT_DONE(EAllRead(options.index));
        options.At(options.AddressOf("STARTUP")) ^= 0x40;
        std::filesystem::remove(bench / "commands");
        ASSERT_DONE(EProgAll(options.index));
        ECloseComm();

        int logged = 0;
        for (uint64_t command = bench.Commands(); command > 0; --command) {
            std::filesystem::remove(bench / "commands");
            bench.Set("FailAt", command);
            static_cast<void>(EProgAll(options.index));
            ECloseComm();
            logged += ReadText(folder / "Error.log").find("Error writing options.") != std::string::npos ? 1 : 0;
        }
        bench.Unset("FailAt");
        if (std::string_view(protocol) == "SWD") {
            EXPECT_GT(logged, 0) << "the sweep never met the option-word write";
        } else {
            EXPECT_EQ(logged, 0);
        }
    }
}

TEST_F(Failure, AnIncompleteSetOfOptionsIsNoSuccess) {
    Mount("413");
    const DeviceArea options = Area("OPTIONS");
    ASSERT_DONE(EAllRead(options.index));
    EXPECT_EQ(EProgArea(options.index, options.First(), options.First() + 1), 0);
}

TEST_F(Failure, BytesAfterAGapGoToTheirOwnAddresses) {
    EditConfiguration("DBCFILE.CNF", kSecondPage, "# ");
    const DeviceArea flash = MountFlash();
    std::fill(&flash.At(kFlash + 0x400), &flash.At(kFlash + 0x800), 0xFF);
    const Bytes expected = flash.Content();
    ASSERT_DONE(EProgAll(flash.index) && EVerifyAll(flash.index));
    std::fill(&flash.At(kFlash + 0x800), &flash.At(flash.Last()), 0);
    ASSERT_DONE(EAllRead(flash.index));
    EXPECT_TRUE(flash.Content() == expected);
    EXPECT_TRUE(ChipMemory() == expected);
}

TEST_F(Failure, AByteInAGapHidesNoOtherFromTheBlankCheck) {
    Bytes content(128 << 10, 0xFF);
    content[0x500] = content[0x903] = 0;
    PutInChip(content);
    EditConfiguration("DBCFILE.CNF", kSecondPage, "# ");
    EXPECT_REFUSED(EBlankAll(MountFlash().index), "Blank checking failed at address 0x8000903");
}

TEST_F(Failure, WithoutAFlashSizeASmallEraseIsNoMassErase) {
    PutInChip(Bytes(128 << 10, 0x11));
    EditConfiguration("DBCFILE.CNF", "Flh_Size", "# ");
    ASSERT_DONE(EEraseArea(MountFlash().index, kFlash, kFlash + 0xFF));
    EXPECT_EQ(ChipMemory().at(0x400), 0x11);
}

TEST_F(Failure, ProgrammingKeepsToItsAlignment) {
    EXPECT_REFUSED(EProgArea(MountFlash().index, kFlash + 2, kFlash + 5), "Programming by word (4 bytes)");
    EXPECT_THAT(ChipMemory(), Each(0xFF));
}

TEST_F(Failure, ReadingAheadIntoMissingMemoryFailsOnlyWhereTheWalkGoes) {
    MapPageBeyondTheFlash();
    const Bytes content = RandomBytes(128 << 10, 7);
    PutInChip(content);
    const DeviceArea flash = MountFlash();

    const uint32_t first = 0x0801FD01;
    ASSERT_DONE(EReadArea(flash.index, first, 0x08028000));
    EXPECT_TRUE(std::equal(content.begin() + (first - kFlash), content.end(), &flash.At(first)));
    EXPECT_REFUSED(EVerifyArea(flash.index, first, flash.Last()), "Error while verifying address 0x8030000");
}

TEST_F(Failure, ABlankCheckIntoMissingMemoryIsAnError) {
    MapPageBeyondTheFlash();
    const DeviceArea flash = MountFlash();
    EXPECT_REFUSED(EBlankAll(flash.index), "Error while blank checking");
    ASSERT_DONE(EBlankArea(flash.index, kFlash, 0x0801FFFF));
}

TEST_F(Failure, ARamProgramStartsOnlyWhenItsVectorsLieInTheRam) {
    const auto vectors = [this](uint32_t stack, uint32_t start) {
        std::string record = "0D20000000";
        unsigned sum = 0x0D + 0x20;
        for (const uint32_t word : {stack, start}) {
            for (int shift = 0; shift < 32; shift += 8) {
                record += Format("%02X", (word >> shift) & 0xFF);
                sum += (word >> shift) & 0xFF;
            }
        }
        return configuration.Write("vectors.s19", Format("S3%s%02X\nS70500000000FA\n", record.c_str(), ~sum & 0xFF));
    };
    const Texts stackOutside = {"Stack Pointer value found in file not in RAM"};
    const auto stackRefused = [&stackOutside](uint32_t stack) {
        Texts errors = {
            Format("Stack Pointer value found in file 0x%X not in RAM range address 0x20000000-0x200027FF", stack)};
        errors.insert(errors.end(), stackOutside.begin(), stackOutside.end());
        return errors;
    };
    const struct {
        uint32_t stack;
        uint32_t start;
        Texts errors;  // None: the program runs.
    } cases[] = {
        {0, 0x20000101, stackRefused(0)},
        {0x20000000, 0x20000101, stackRefused(0x20000000)},  // Nothing can be pushed below the RAM's first byte.
        {0x20002801, 0x20000101, stackRefused(0x20002801)},
        {0x20002000,
         0x08000101,
         {"Start program address found in file 0x8000101 not in RAM range address 0x20000000-0x200027FF"}},
        {0x20002800,
         0x20002800,
         {"Start program address found in file 0x20002800 not in RAM range address 0x20000000-0x200027FF"}},
        {0x20002800, 0x20000101, {}},  // The end of the RAM, where an ordinary link puts the stack.
        {0x20000004, 0x200027FF, {}},
    };
    MountFlash();
    for (const auto& [stack, start, errors] : cases) {
        SCOPED_TRACE(Format("SP 0x%X, start 0x%X", stack, start));
        const std::string file = vectors(stack, start);
        received.Clear();
        user.notices.clear();
        EXPECT_EQ(ELoadFileExec(file.c_str(), "DEVICE.QOR32-410.Tessik"), errors.empty() ? 1 : 0);
        EXPECT_EQ(received.errors, errors);
        EXPECT_EQ(user.notices.size(), errors.empty() ? 1U : 0U);
        if (errors.empty()) {
            EXPECT_THAT(received.messages,
                        testing::Contains(Format("Execute a file in RAM: Start program in RAM at Address 0x%X with SP "
                                                 "set to value 0x%X",
                                                 start, stack)));
        }
    }
}

TEST_F(Failure, UnloadingThePluginClosesTheProbe) {
    const DeviceArea flash = MountFlash();
    ASSERT_DONE(EProgAll(flash.index));
    const Bytes image = flash.Content();
    ASSERT_DONE(ESelectHard("Dravik (simulated)", "SWD", 1));
    EXPECT_TRUE(bench.Flash(chip) == image);
}

}  // namespace
}  // namespace kelmora::test
