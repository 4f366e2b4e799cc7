#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

#include "tests/mendo/debugger.h"
#include "tests/mendo/error_codes.h"

// An entry restarts the chip's single wire without its debug module, and a chip without it answers every read with
// zeros. The session end that writes an ENGI byte enters the chip in test mode; each of its driver commands fails in
// turn, and what the debugger reads after it must be the chip's bytes or an error, and the chip's bytes again once a
// reset or a new configuration has worked.
namespace kelmora::test {
namespace {

constexpr uint32_t kFlash = 0x8000;
constexpr uint32_t kEeprom = 0x4000;

/// An MCU of the database with ENGI bytes, and the bench's chip that it is.
struct Die {
    const char* mcu;
    const char* chip;
};

int ErrorOf(di_severity_t severity) {
    const int error = TakeErrorNumber();
    return severity == DI_OK ? error : (error != 0 ? error : -1);
}

/// How the debugger gets the chip back; true when it has.
struct Recovery {
    const char* name;
    bool (*run)(const char* mcu);
};

const Recovery kRecoveries[] = {
    {"a reset", [](const char*) { return ErrorOf(DiExecResetChild()) == 0; }},
    {"a new configuration",
     [](const char* mcu) {
         if (ErrorOf(DiMendoSetConfig("No Mcu")) != 0) return false;
         // An ENGI write cut short leaves a pair broken, which the configuration reports, and keeps the chip for the
         // session to mend.
         const int error = ErrorOf(DiMendoSetConfig(mcu));
         return error == 0 || error == Code(mendo::Error::OptionsNotComplemented);
     }},
};

class FailedEntry : public DebuggerSession {
protected:
    /// The entry with test mode is the emulator's alone; the probes refuse it once the reset pin has been pulsed.
    static std::vector<Die> Dies() {
        if (GetParam().name == std::string("Ombrel")) {
            return {{"QOR8L-8K-BIVO_EMU", "QOR8L-8K"}, {"Zv79_EMULATOR", "Zv79_EMULATOR"}};
        }
        return {{"QOR8L-8K", "QOR8L-8K"}};
    }

    /// A chip whose program waits at its start, so that it stays as it is while it runs.
    void MakeChip(const Die& die) {
        bench.Set("BivoChip", die.chip);
        std::filesystem::remove_all(bench.MemoryFile(die.chip).parent_path());
        std::filesystem::create_directories(bench.MemoryFile(die.chip).parent_path());
        flash_ = RandomBytes(0x100, 7);
        flash_[0] = kFlash >> 8;
        flash_[1] = 2;
        flash_[2] = 0;  // stay here
        eeprom_ = RandomBytes(0x40, 8);
        WriteBytes(bench.MemoryFile(die.chip), flash_);
        WriteBytes(bench.MemoryFile(die.chip, "data.bin"), eeprom_);
    }

    /// The chip's bytes, or with `orAnError`, an error.
    void ExpectTrueReads(const char* when, bool orAnError = false) const {
        SCOPED_TRACE(when);
        for (const auto& [address, bytes] : {std::pair{kFlash, &flash_}, {kEeprom, &eeprom_}}) {
            std::vector<di_value_t> values(bytes->size());
            const int error =
                ErrorOf(DiMemoryRead(di_make_addr(address), values.data(), static_cast<uint32_t>(values.size())));
            if (orAnError && error != 0) continue;
            ASSERT_EQ(error, 0);
            Bytes read;
            for (const di_value_t& value : values) read.push_back(value.bytes[7]);
            EXPECT_EQ(read, *bytes) << "at " << std::hex << address;
        }
    }

    /// On a new chip: the configuration, then, if `set`, the session end and what follows; then the close. Gives the
    /// commands that it served.
    uint64_t Run(const Die& die, bool set, const std::function<void()>& after = {}) {
        MakeChip(die);
        const uint64_t start = bench.Commands();
        [&] {
            ASSERT_EQ(Open(), DI_OK);
            ASSERT_EQ(DiMendoInitIO(nullptr), DI_OK);
            ASSERT_EQ(ErrorOf(DiMendoSetConfig(die.mcu)), 0);
            if (!set) return;
            DiDirectCommand("mcuoption -set TRIM Fast", 0);
            TakeErrorNumber();
            if (after) after();
        }();
        DiMendoClose(0);
        TakeErrorNumber();
        return bench.Commands() - start;
    }

    Bytes flash_;
    Bytes eeprom_;
};

TEST_P(FailedEntry, ReadsGiveTheChipsBytesOrAnError) {
    for (const Die& die : Dies()) {
        SCOPED_TRACE(die.mcu);
        // The commands of the session end, counted from the open.
        const uint64_t first = Run(die, false) - GetParam().closeCommands + 1;
        const uint64_t last = Run(die, true) - GetParam().closeCommands;
        ASSERT_FALSE(HasFailure());
        for (const Recovery& recovery : kRecoveries) {
            for (uint64_t at = first; at <= last && !HasFailure(); ++at) {
                SCOPED_TRACE(testing::Message()
                             << "FailAt = " << at << " of " << first << "-" << last << ", then " << recovery.name);
                bench.Set("FailAt", bench.Commands() + at);
                Run(die, true, [&] {
                    ExpectTrueReads("after the failed command", true);
                    // The failure may fall on the recovery itself; one more is then no failure of its own.
                    ASSERT_TRUE(recovery.run(die.mcu) || recovery.run(die.mcu));
                    ExpectTrueReads("after the recovery");
                });
                bench.Unset("FailAt");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Links, FailedEntry, testing::ValuesIn(kDebugLinks),
                         [](const testing::TestParamInfo<DebugLink>& link) { return std::string(link.param.name); });

}  // namespace
}  // namespace kelmora::test
