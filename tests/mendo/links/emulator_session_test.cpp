// What only the emulator lets a debugger do: interrupt its work, and program the ENGI bytes in test mode.
#include <filesystem>

#include <gmock/gmock.h>

#include "tests/mendo/client.h"
#include "tests/mendo/error_codes.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

namespace kelmora::test {
namespace {

// Kept at namespace scope because Poll takes no argument through which it could reach the fixture.
bool cancelling = false;

void MENDO_CALLBACK Poll() {
    if (cancelling) DiMendoCancel();
}

struct EmulatorSession : testing::Test {
    // Runs before the members are destroyed, so the link closes while the bench and the clock
    // still exist.
    ~EmulatorSession() override { DiMendoClose(0); }

    // Opens a link with Poll as its callback and gives the error number that DiMendoSetConfig
    // leaves, 0 on success. A failed open or init is recorded as a test failure but does not stop
    // the sequence.
    int Connect(const char* mcu, std::vector<const char*> options = {}) {
        EXPECT_EQ(DiMendoOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, static_cast<int32_t>(options.size()),
                              options.data(), Poll),
                  DI_OK);
        EXPECT_EQ(DiMendoInitIO(nullptr), DI_OK);
        DiMendoSetConfig(mcu);
        return TakeErrorNumber();
    }

    PolledClock clock;
    TestBench bench;
};

TEST_F(EmulatorSession, ACancelledReadStopsAndTheNextOneWorks) {
    bench.Set("BivoChip", "QOR8-32K");
    bench.Set("BivoBusyPolls", 50);
    ASSERT_EQ(Connect("QOR8-32K"), 0);
    std::vector<di_value_t> values(600);
    cancelling = true;
    EXPECT_NE(DiMemoryRead(di_make_addr(0x100), values.data(), 600), DI_OK);
    // Cleared before the next read, which Poll would cancel as well. The check above is an EXPECT,
    // so a failure there cannot end the test with the flag still set for later ones.
    cancelling = false;
    EXPECT_EQ(TakeErrorNumber(), Code(mendo::BivoError::Aborted));
    EXPECT_EQ(DiMemoryRead(di_make_addr(0x100), values.data(), 600), DI_OK);
}

int Command(const std::string& line) {
    DiDirectCommand(line.c_str(), 0);
    return TakeErrorNumber();
}

TEST_F(EmulatorSession, ProgramsTheEngiBytesInTestModeWhichOnlyItDrives) {
    const char* chip = "QOR8L-8K";
    bench.Set("BivoChip", chip);
    std::filesystem::create_directories(bench.MemoryFile(chip).parent_path());
    const struct {
        const char* option;
        const char* mcu;
        int error;
        uint8_t trim;
    } cases[] = {
        {nullptr, "QOR8L-8K-BIVO_EMU", 0, 1},
        {"-dravik3", "QOR8L-8K", Code(mendo::BivoError::BadParameter), 0},  // no test mode: "Bad reset mode"
    };
    for (const auto& [option, mcu, error, trim] : cases) {
        SCOPED_TRACE(mcu);
        // Zeros again for each case, so the 1 that the first case programs cannot be taken for a
        // result of the second.
        WriteBytes(bench.MemoryFile(chip, "engi.bin"), Bytes(0x80));
        ASSERT_EQ(Connect(mcu, option ? std::vector{option} : std::vector<const char*>{}), 0);
        EXPECT_EQ(Command("mcuoption -set TRIM Fast"), error);
        DiMendoClose(0);
        EXPECT_EQ(ReadBytes(bench.MemoryFile(chip, "engi.bin"))[1], trim);
    }
    EXPECT_EQ(Connect("QOR8L-8K-BIVO_EMU", {"-rlink"}),
              Code(mendo::Error::UnsupportedMcu));  // "only managed on Ombrel"
}

}  // namespace
}  // namespace kelmora::test
