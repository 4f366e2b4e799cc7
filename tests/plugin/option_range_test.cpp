#include "tests/plugin/plugin_test.h"
#include "tests/support/chip_files.h"

// Programming some of the option bytes leaves the others as the chip holds them: on the chips that erase their whole
// option block before they write its first byte, and on those that keep two option bytes in one word.
namespace kelmora::test {
namespace {

struct Case {
    const char* id;
    const char* alone;  ///< The option that is programmed by itself.
    std::vector<std::pair<const char*, uint8_t>> others;
};

class OptionRange : public PluginTest, public testing::WithParamInterface<Case> {};

TEST_P(OptionRange, ProgrammingOneOptionKeepsTheOthers) {
    Mount(GetParam().id);
    const DeviceArea options = Area("OPTIONS");
    ASSERT_DONE(EAllRead(options.index));
    for (const auto& [name, value] : GetParam().others) options.At(options.AddressOf(name)) = value;
    ASSERT_DONE(EProgAll(options.index) && EVerifyAll(options.index));
    const Bytes programmed = ChipMemory("options.bin");

    const uint32_t alone = options.AddressOf(GetParam().alone);
    received.Clear();
    const int result = EProgArea(options.index, alone, alone);
    EXPECT_EQ(FirstChange(programmed, ChipMemory("options.bin")), "")
        << "answered " << result << ", said: " << Complaints();
}

INSTANTIATE_TEST_SUITE_P(Plugin, OptionRange,
                         testing::Values(Case{"410", "READOUT", {{"GUARDS_0", 0xFE}, {"USER_DATA_0", 0x5A}}},
                                         Case{"438", "READOUT", {{"GUARDS_0", 0xFE}, {"USER_DATA_0", 0x5A}}},
                                         Case{"448", "READOUT", {{"GUARDS_0", 0xFE}, {"USER_DATA_0", 0x5A}}},
                                         Case{"9A8", "READOUT", {{"GUARDS_0", 0xFE}, {"USER_DATA_0", 0x5A}}},
                                         Case{"416", "GUARDS_0", {{"GUARDS_8", 0x01}}},
                                         Case{"417", "GUARDS_0", {{"GUARDS_8", 0x01}}}),
                         [](const auto& test) { return std::string(test.param.id); });

// Each option word holds two bytes and, above them, their complements; a broken pair is an option error at each load.
class OptionWords : public PluginTest {
protected:
    void MountFactoryNew(const char* id) {
        Mount(id);
        ECloseComm();
        std::filesystem::remove_all(bench.MemoryFile(chip).parent_path());
    }

    void ExpectEveryComplement() {
        const Bytes words = ChipMemory("options.bin");
        for (size_t at = 0; at + 3 < words.size(); at += 4) {
            EXPECT_EQ(words[at] ^ words[at + 2], 0xFF) << "low byte of the word at offset " << at;
            EXPECT_EQ(words[at + 1] ^ words[at + 3], 0xFF) << "high byte of the word at offset " << at;
        }
    }
};

TEST_F(OptionWords, ProgrammingAllOptionsKeepsEveryComplement) {
    for (const char* id : {"416", "417"}) {
        SCOPED_TRACE(id);
        MountFactoryNew(id);
        const DeviceArea options = Area("OPTIONS");
        ASSERT_DONE(EAllRead(options.index));
        ASSERT_DONE(EProgAll(options.index));
        ExpectEveryComplement();
    }
}

// The read-protection byte shares its word with a byte that the device's map does not show.
TEST_F(OptionWords, ProtectingAndLiftingKeepTheWordOfTheReadProtection) {
    user.answer = [](const std::string&) { return true; };
    for (const char* id : {"416", "436", "437"}) {
        SCOPED_TRACE(id);
        MountFactoryNew(id);
        const DeviceArea options = Area("OPTIONS");
        ASSERT_DONE(EAllRead(options.index));
        const uint32_t readout = options.AddressOf("READOUT");
        const uint8_t open = options.At(readout);
        for (const uint8_t level : {uint8_t{0xBB}, open}) {
            options.At(readout) = level;
            ASSERT_DONE(EProgArea(options.index, readout, readout));
            ECloseComm();
            EXPECT_EQ(ChipMemory("options.bin").at(0), level);
            ExpectEveryComplement();
        }
        ASSERT_DONE(EVerifyAll(options.index));
    }
}

}  // namespace
}  // namespace kelmora::test
