/*
 * Drives simulated chips through a debug probe and checks that their flash, option bytes, watchdog
 * and core behave as a loader would find them, faults included. Family holds the registers and
 * bits in which the flash controllers differ, so one test body can run on several chips. A usual
 * pass is Connect, Unlock, Fill and Finish, followed by a read through the probe or from the
 * bench's copy of the flash. Fill does not wait, and a test that needs the result must call
 * Finish.
 */
#include <functional>

#include "tests/simulator/dravik_rig.h"

namespace kelmora::test {
namespace {

// The first three numbers are register addresses, the next three are bits: lock and program in the
// control register, busy in the status register. A unit is what one programming operation takes,
// in stores of storeSize bytes: kCcr needs eight stores of 4 for its 32.
struct Family {
    const char* chip;
    uint32_t key, status, control;
    uint32_t lock, busy, program;
    uint32_t storeSize, unit;
    uint32_t widthError;
};

constexpr Family kObr{"QOR32-410", 0x40022004, 0x4002200C, 0x40022010, 1 << 7, 1, 1, 2, 2, 1 << 2};
constexpr Family kOptcr{"QOR32-413", 0x40023C04, 0x40023C0C, 0x40023C10, 1U << 31, 1 << 16, 0x201, 4, 4, 1 << 6};
constexpr Family kOptr{"QOR32-415", 0x40022008, 0x40022010, 0x40022014, 1U << 31, 1 << 16, 1, 4, 8, 1 << 6};
constexpr Family kCcr{"QOR32-450", 0x52002004, 0x52002010, 0x5200200C, 1, 1, 2, 4, 32, 1 << 19};

class CortexChip : public DravikRig {
protected:
    void Unlock(const Family& family) { WriteEach(family.key, {KELMORA_FLASH_KEY1, KELMORA_FLASH_KEY2}); }

    // Starting with the busy bit set makes the loop read at least once. It gives up after 100
    // polls with the bit still in the result, so callers should test it too. A failed read counts
    // as 0 and looks like an end without errors.
    uint32_t Finish(const Family& family) {
        uint32_t status = family.busy;
        for (int polls = 0; polls < 100 && status & family.busy; ++polls) status = Read(family.status).value_or(0);
        return status;
    }

    // Programs one unit and returns at once. Each store repeats the low storeSize bytes of value:
    // with kObr, 0x12345678 stores just 0x5678.
    void Fill(const Family& family, uint32_t address, uint32_t value) {
        Write(family.control, family.program);
        for (uint32_t at = 0; at < family.unit; at += family.storeSize) Store(address + at, family.storeSize, value);
    }

    // The second write repeats the options with bit 1 added, so callers pass values with the two
    // lowest bits clear.
    void SetOptcr(uint32_t options) {
        WriteEach(0x40023C08, {KELMORA_OPTION_KEY1, KELMORA_OPTION_KEY2});
        WriteEach(0x40023C14, {options, options | 2});
        Finish(kOptcr);
    }
};

class EachFlash : public CortexChip, public testing::WithParamInterface<Family> {};

TEST_P(EachFlash, StaysLockedAfterAWrongKeyUntilReset) {
    const Family& family = GetParam();
    Connect(family.chip);
    // The keys in the wrong order lock the controller for good, and the correct pair that follows
    // no longer helps.
    WriteEach(family.key, {KELMORA_FLASH_KEY2, KELMORA_FLASH_KEY1});
    Unlock(family);
    // Comparing the pointers is enough, because each copy of a Family keeps the address of the
    // same literal. This chip alone shows a second lock bit.
    EXPECT_EQ(Read(family.control), family.lock | (family.chip == kOptr.chip ? 1 << 30 : 0));
    Fill(family, kFlash, 0);
    EXPECT_EQ(Read(kFlash), 0xFFFFFFFF);

    Reset();
    Unlock(family);
    // Sending the keys to a controller that is already open must not lock it again.
    Unlock(family);
    EXPECT_EQ(Read(family.control).value_or(~0U) & family.lock, 0U);
}

TEST_P(EachFlash, ProgramsSlowlyAtOneWidthAndNeverBack) {
    const Family& family = GetParam();
    Connect(family.chip);
    Unlock(family);
    Fill(family, kFlash, 0x0F0F0F0F);
    EXPECT_TRUE(Read(family.status).value_or(0) & family.busy);
    EXPECT_FALSE(Finish(family) & (family.busy | family.widthError));

    // One byte is narrower than each family accepts, so the store is flagged, and address 0x100 is
    // still 0xFF below.
    Store(kFlash + 0x100, 1, 0);
    EXPECT_TRUE(Finish(family) & family.widthError);
    // Programming only clears bits, so writing ones over 0x0F leaves 0x0F.
    Fill(family, kFlash, 0xFFFFFFFF);
    Close();
    EXPECT_EQ(bench.Flash(family.chip)[0], 0x0F);
    EXPECT_EQ(bench.Flash(family.chip)[0x100], 0xFF);
}

// A loader that does not wait for the end of programming must be seen to fail.
struct BusyCase {
    Family family;
    // Pairs of address and key in the order they are sent, since one of the chips has two key
    // registers.
    std::vector<std::pair<uint32_t, uint32_t>> keys;
    // The error bit lostError is cleared by writing it to the register clear, which for most cases
    // is the status register itself. An erased byte reads 0xFF, or 0 on the QOR32-417.
    uint32_t clear, lostError, erased;
};

class EachBusyFlash : public CortexChip, public testing::WithParamInterface<BusyCase> {};

TEST_P(EachBusyFlash, LosesAndFlagsAStoreWhileBusy) {
    const auto& [family, keys, clear, lostError, erased] = GetParam();
    Connect(family.chip);
    for (const auto& [address, key] : keys) Write(address, key);
    Fill(family, kFlash, 0x12345678);
    for (int poll = 0; poll < 2; ++poll) EXPECT_TRUE(Read(family.status).value_or(0) & family.busy) << poll;

    // The two polls above show that the first unit is still being programmed, so this one comes
    // too early and must be lost.
    Fill(family, kFlash + family.unit, 0x12345678);
    EXPECT_EQ(Finish(family) & (family.busy | lostError), lostError);
    Write(clear, lostError);
    // Once the flag is cleared, programming works again, so the units end up as 0x78, erased and
    // 0x78.
    Fill(family, kFlash + 2 * family.unit, 0x12345678);
    EXPECT_EQ(Finish(family) & (family.busy | lostError), 0U);

    Close();
    const Bytes flash = bench.Flash(family.chip);
    for (const uint32_t unit : {0U, 1U, 2U}) {
        EXPECT_EQ(flash[unit * family.unit], unit == 1 ? erased : 0x78) << unit;
    }
}

std::vector<std::pair<uint32_t, uint32_t>> FlashKeysAt(uint32_t address) {
    return {{address, KELMORA_FLASH_KEY1}, {address, KELMORA_FLASH_KEY2}};
}

// The QOR32-417 leaves key, lock and widthError at 0, as this test sends its own keys and reads
// none of them. Names skip the six characters of QOR32-, because a hyphen is not allowed in a test
// name.
INSTANTIATE_TEST_SUITE_P(Cortex, EachBusyFlash,
                         testing::Values(BusyCase{kObr, FlashKeysAt(kObr.key), kObr.status, 1 << 2, 0xFF},
                                         BusyCase{kOptcr, FlashKeysAt(kOptcr.key), kOptcr.status, 1 << 7, 0xFF},
                                         BusyCase{kOptr, FlashKeysAt(kOptr.key), kOptr.status, 1 << 7, 0xFF},
                                         BusyCase{kCcr, FlashKeysAt(kCcr.key), 0x52002014, 1 << 18, 0xFF},
                                         BusyCase{{"QOR32-417", 0, 0x40022018, 0x40022004, 0, 1, 0x408, 4, 64, 0},
                                                  {{0x4002200C, KELMORA_PECR_KEY1},
                                                   {0x4002200C, KELMORA_PECR_KEY2},
                                                   {0x40022010, KELMORA_PECR_PROGRAM_KEY1},
                                                   {0x40022010, KELMORA_PECR_PROGRAM_KEY2}},
                                                  0x40022018,
                                                  1 << 9,
                                                  0}),
                         [](const auto& test) { return std::string(test.param.family.chip + 6); });

INSTANTIATE_TEST_SUITE_P(Cortex, EachFlash, testing::Values(kObr, kOptcr, kOptr, kCcr),
                         [](const auto& test) { return std::string(test.param.chip + 6); });

TEST_F(CortexChip, OptionsTakeEffectAtReset) {
    Connect(kObr.chip);
    const auto unlockOptions = [this] { WriteEach(0x40022008, {KELMORA_FLASH_KEY1, KELMORA_FLASH_KEY2}); };
    Unlock(kObr);
    unlockOptions();
    WriteEach(kObr.control, {0x220, 0x260});
    Finish(kObr);
    Write(kObr.control, 0x210);
    Store(0x1FFFF800, 2, 0xA5);
    Finish(kObr);
    Store(0x1FFFF808, 2, 0xFE);
    Finish(kObr);
    // The store was 0x00FE, but the chip puts the complement 0x01 into the upper byte. The
    // register read next still shows the old options.
    EXPECT_EQ(Read(0x1FFFF808), 0xFFFF01FE);
    EXPECT_EQ(Read(0x40022020), 0xFFFFFFFF);

    Reset();
    Unlock(kObr);
    // After the reset the guard covers the first 0x1000 bytes: the last half-word below that limit
    // is refused and the first one above it is programmed.
    Fill(kObr, kFlash + 0xFFE, 0);
    EXPECT_EQ(Finish(kObr), 0x10U);
    Fill(kObr, kFlash + 0x1000, 0);
    EXPECT_EQ(Read(kFlash + 0xFFC), 0xFFFFFFFF);
    EXPECT_EQ(Read(kFlash + 0x1000), 0xFFFF0000);
}

// Each command is a millisecond, and the watchdog's reset values give it half a second.
TEST_F(CortexChip, AWatchdogThatTheOptionsStartResetsTheChipUnlessItIsRefreshedOrStopped) {
    constexpr uint32_t kKey = 0x40003000;
    constexpr uint32_t kPrescaler = 0x40003004;
    constexpr uint32_t kWasReset = 1 << 25;
    using Step = std::function<void()>;
    // Counts the polls until the chip reports a reset, or gives nothing after 3000, several times
    // the watchdog's period.
    const auto commandsUntilReset = [this](const Step& first, const Step& meanwhile) -> std::optional<int> {
        Reset();
        first();
        // Reading the flag clears it. Without this read the reset just requested would be taken
        // for the watchdog's, and the answer would be 0.
        Read(kDhcsr);
        for (int command = 0; command < 3000; ++command) {
            meanwhile();
            if (Read(kDhcsr).value_or(0) & kWasReset) return command;
        }
        return std::nullopt;
    };
    const Step nothing = [] {};
    int polls = 0;
    const Step refreshNowAndThen = [&] {
        // A refresh every 200 polls comes well within the 512 that the watchdog allows.
        if (++polls % 200 == 0) Write(kKey, KELMORA_WATCHDOG_RELOAD_KEY);
    };
    const Step slowDown = [this] { WriteEach(kKey, {KELMORA_WATCHDOG_ACCESS_KEY}), WriteEach(kPrescaler, {1}); };
    const Step slowDownWithoutKey = [this] { WriteEach(kPrescaler, {1}); };
    const Step freeze = [this] { Write(0xE0042008, 1 << 12); };
    // The value 0xA05F0001 keeps debugging on but lets the core run, so the freeze for a halted
    // core does not apply.
    const Step freezeAndRun = [this] { Write(0xE0042008, 1 << 12), Write(kDhcsr, 0xA05F0001); };

    Connect(kOptcr.chip);
    EXPECT_EQ(commandsUntilReset(nothing, nothing), std::nullopt) << "the factory leaves it to software";
    Unlock(kOptcr);
    // Bit 5 is clear here and set in the 0x0FFFAAFC of the next test; it decides whether the
    // watchdog starts with the chip.
    SetOptcr(0x0FFFAADC);
    EXPECT_NEAR(commandsUntilReset(nothing, nothing).value_or(0), 512, 8);
    EXPECT_EQ(commandsUntilReset(nothing, refreshNowAndThen), std::nullopt);
    EXPECT_NEAR(commandsUntilReset(slowDown, nothing).value_or(0), 1024, 8) << "the prescaler doubles the time";
    EXPECT_NEAR(commandsUntilReset(slowDownWithoutKey, nothing).value_or(0), 512, 8);
    EXPECT_EQ(commandsUntilReset(freeze, nothing), std::nullopt) << "a halted core stops it";
    EXPECT_TRUE(commandsUntilReset(freezeAndRun, nothing)) << "a running one does not";

    // The bench counts the watchdog's resets, and only those, over openings of the probe until the file is deleted.
    const Path resets = bench.MemoryFile(kOptcr.chip, "watchdog-resets");
    const auto resetsAfterOneMore = [&] {
        Connect(kOptcr.chip);
        EXPECT_TRUE(commandsUntilReset(nothing, nothing));
        Close();
        return ReadText(resets);
    };
    Close();
    // Of the seven runs above four ended in a reset: the plain one, the two with a prescaler write
    // and the one with a running core. The resets that start each run are not counted.
    EXPECT_EQ(ReadText(resets), "4\n");
    EXPECT_EQ(resetsAfterOneMore(), "5\n");
    std::filesystem::remove(resets);
    EXPECT_EQ(resetsAfterOneMore(), "1\n");
}

TEST_F(CortexChip, ReadProtectionHidesTheFlashUntilItIsWipedAndLevel2IsForGood) {
    Connect(kOptcr.chip);
    Unlock(kOptcr);
    Fill(kOptcr, kFlash + 8, 0x12345678);
    SetOptcr(0x0FFFBBFC);
    EXPECT_FALSE(Read(kFlash + 8));

    Connect(kOptcr.chip);
    EXPECT_FALSE(Read(kFlash + 8));
    // The probe cannot read the flash, but its content is still there. Going back to 0xAA is what
    // wipes it.
    EXPECT_EQ(bench.Flash(kOptcr.chip)[8], 0x78);
    SetOptcr(0x0FFFAAFC);
    EXPECT_EQ(Read(kFlash + 8), 0xFFFFFFFF);

    SetOptcr(0x0FFFCCFC);
    EXPECT_FALSE(Read(kRam));
    EXPECT_EQ(Connect(kOptcr.chip), 9U);
}

TEST_F(CortexChip, HalfPagesNeedBothKeyPairsAndTheirAlignment) {
    constexpr Family kPecr{.status = 0x40022018, .control = 0x40022004, .busy = 1};
    Connect("QOR32-417");
    // The program keys count only after the first pair. Sent alone they leave all three lock bits
    // set, which reads as 7.
    WriteEach(0x40022010, {KELMORA_PECR_PROGRAM_KEY1, KELMORA_PECR_PROGRAM_KEY2});
    EXPECT_EQ(Read(kPecr.control), 7U);
    WriteEach(0x4002200C, {KELMORA_PECR_KEY1, KELMORA_PECR_KEY2});
    WriteEach(0x40022010, {KELMORA_PECR_PROGRAM_KEY1, KELMORA_PECR_PROGRAM_KEY2});

    Write(kPecr.control, 0x408);
    // A half page must start at a multiple of its 64 bytes, so a first word at offset 4 is
    // flagged.
    Write(kFlash + 4, 1);
    EXPECT_EQ(Finish(kPecr), 1U << 9);
    for (uint32_t at = 0; at < 64; at += 4) {
        // Nothing is programmed until the sixteenth word has arrived; up to then the flash reads
        // as erased, which is 0 on this chip.
        EXPECT_EQ(Read(kFlash + 4), 0U);
        Write(kFlash + at, at);
    }
    EXPECT_EQ(Read(kFlash + 4), 4U);
}

TEST_F(CortexChip, AStuckByteGoesUnnoticed) {
    bench.Set("StuckByte", kFlash + 1);
    Connect(kOptcr.chip);
    Unlock(kOptcr);
    Fill(kOptcr, kFlash, 0);
    // The status shows no error although byte 1 kept its 0xFF, so only reading back reveals the
    // fault.
    EXPECT_EQ(Finish(kOptcr), 1U);
    EXPECT_EQ(Read(kFlash), 0xFF00U);
}

TEST_F(CortexChip, UnmappedAddressesFaultAndLockTheCoreUp) {
    Connect("QOR32-457");
    for (const uint32_t address : {kFlash + 0x4000, kRam + 0x800, 0x40000000U, 0U}) {
        EXPECT_FALSE(Read(address)) << address;
        EXPECT_FALSE(Run(0xBEBE6001, address, 0)) << address;
        EXPECT_TRUE(Read(kDhcsr).value_or(0) & 1 << 19) << address;
        // Halting the core ends the lock-up, so that the next address starts from a working core.
        Write(kDhcsr, 0xA05F0003);
    }
    EXPECT_TRUE(Store(kRam + 0x7FC, 4, 7));
    EXPECT_EQ(Read(kRam + 0x7FC), 7U);
}

TEST_F(CortexChip, NoFirmwareKeepsTheDebuggerOut) {
    Connect("QOR32-412");
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Close();
        Bytes flash = RandomBytes(0x8000, seed);
        // The first two words are a valid stack pointer and an entry at offset 8, with the lowest
        // bit set for Thumb code, so the core really runs the random bytes behind them.
        std::ranges::copy(Block({}, {kRam + 0x800, kFlash + 9}), flash.begin());
        if (seed == 1) std::ranges::copy(Block({}, {0xE7FDBF30}), flash.begin() + 8);  // wfi, for ever
        WriteBytes(bench.MemoryFile("QOR32-412"), flash);

        Connect("QOR32-412");
        Reset();
        // The value differs in each round, so one left over from the round before cannot pass.
        ASSERT_TRUE(Store(kRam + 8, 4, seed)) << seed;
        ASSERT_EQ(Read(kRam + 8), seed);
    }
}

TEST_F(CortexChip, StartsWhateverIsInItsFlashNow) {
    Connect(kOptcr.chip);
    uint32_t mark = 0;
    for (const uint32_t setR1 : {0x2111U, 0x2122U}) {
        Unlock(kOptcr);
        // The second program sets bits that the first one cleared, so the flash has to be erased
        // before it is written again.
        WriteEach(kOptcr.control, {0x202, 0x10202, kOptcr.program});
        // ldr r0, [pc, #4]; movs r1, #mark; str r1, [r0]; b .
        uint32_t at = kFlash;
        for (const uint32_t word : {kRam + 0x100, kFlash + 9, setR1 << 16 | 0x4801, 0xE7FE6001U, 0x40006C00U}) {
            Write(std::exchange(at, at + 4), word);
            Finish(kOptcr);
        }
        Reset();
        Write(kDhcsr, 0xA05F0001);
        // The program stores its own mark, 0x11 in the first round and 0x22 in the second. A core
        // that still ran the earlier program would store 0x11 again.
        EXPECT_EQ(Read(0x40006C00), mark += 0x11);
        Write(kDhcsr, 0xA05F0003);
    }
}

}  // namespace
}  // namespace kelmora::test
