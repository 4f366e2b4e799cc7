// The emulator link against the simulated emulator.
#include <filesystem>

#include <gmock/gmock.h>

#include "debug-interface/link/ombrel/ombrel_link.h"
#include "tests/mendo/error_codes.h"
#include "tests/mendo/layers/outcome.h"
#include "tests/mendo/links/link_fixture.h"
#include "tests/support/scratch.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

namespace kelmora::test {
namespace {

using namespace mendo;
namespace fs = std::filesystem;

Path TestNetlist(std::string_view name) {
    return ProductDir().parent_path() / "tests/netlists" / name;
}

/// The product's settings and netlists, in a folder of their own that a test may change.
class EmulatorFiles : public ProductCopy {
public:
    EmulatorFiles() : ProductCopy({"config"}) {}

    // Replaces the first "UsbLibrary" entry up to the end of its line. The entry must exist, since
    // replacing at a position that was not found throws.
    void SetUsbLibrary(std::string_view name) const {
        std::string settings = ReadText(*this / "config/mendo.cnf");
        const size_t at = settings.find("UsbLibrary");
        settings.replace(at, settings.find('\n', at) - at, "UsbLibrary = " + std::string(name));
        WriteText(*this / "config/mendo.cnf", settings);
    }

    // The default target is the netlist that an empty configuration loads. It is already in the
    // copied folder, hence the overwriting.
    void UseNetlist(std::string_view name, std::string_view as = "bivo_icc_kt605_2s60.bin") const {
        fs::copy_file(TestNetlist(name), *this / "config" / as, fs::copy_options::overwrite_existing);
    }
};

// A bench, a private copy of the product's settings and a link, new for each test. The link is
// declared last and so destroyed first, while the bench, the folder and the cancel flag that its
// callback reads still exist.
struct EmulatorLink : testing::Test {
    EmulatorLink() {
        EXPECT_TRUE(PreloadDriver("OmbrelUSB"));
        bench.Set("BivoChip", "QOR8-32K");
    }
    // Some tests end with an error still registered, which would otherwise show up in the next
    // test's first outcome.
    void TearDown() override { ErrorRegistry().Clear(); }

    bool Open(std::string_view configuration = "") { return link.InitHard(configuration, product.Folder(), 0); }
    // Memory is reachable only after both steps, so tests call this before any access to RAM.
    bool Enter() { return link.Reset(ResetMode::Entry) && OpenDebugAccess(link); }

    /// Writes random bytes into the chip's RAM and reads them back.
    void ExpectRoundTrip(size_t size) {
        const Bytes written = RandomBytes(size);
        Bytes read(size);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ(Outcome(link.MemoryWrite(kRam, written)), 0);
        ASSERT_EQ(Outcome(link.MemoryRead(kRam, read)), 0);
        EXPECT_EQ(read, written);
    }

    // Counts the commands of a session that opens, enters and then does the work. Callers subtract
    // the count of an empty session to get the cost of the work alone.
    uint64_t CommandsOf(const std::function<void()>& work) {
        return test::CommandsOf(
            bench, link, [this] { return Open() && Enter(); }, work);
    }

    ScratchHome home;
    TestBench bench;
    PolledClock clock;
    EmulatorFiles product;
    bool cancel = false;
    cBivoOmbrel link{[this] { return cancel; }};
};

TEST_F(EmulatorLink, BringsTheEmulatorUpAndCarriesMemoryTraffic) {
    ASSERT_EQ(Outcome(Open()), 0);
    EXPECT_THAT(link.GetHardInfo(), testing::StartsWith("FX2 Firmware 1.04\nOmbrel 0x"));
    EXPECT_THAT(link.GetHardInfo(), testing::HasSubstr("MEB FPGA 2S60\n"));
    EXPECT_THAT(link.GetHardInfo(), testing::HasSubstr("MEB FPGA revision 0x"));
    ASSERT_EQ(Outcome(Enter()), 0);

    ExpectRoundTrip(600);
    // The cast makes a mode that the link does not accept.
    EXPECT_EQ(Outcome(link.Reset(static_cast<ResetMode>(8))), Code(BivoError::BadParameter));
}

// One byte costs as much as 255, so the cost lies in the number of commands and not in their
// length. The 600 bytes split into 255, 255 and 90, three commands.
TEST_F(EmulatorLink, MovesMemoryInCommandsOf255Bytes) {
    Bytes data(600);
    const uint64_t bare = CommandsOf([] {});
    const uint64_t one = CommandsOf([&] { EXPECT_TRUE(link.MemoryRead(kRam, std::span(data).first(1))); }) - bare;
    const uint64_t full = CommandsOf([&] { EXPECT_TRUE(link.MemoryRead(kRam, std::span(data).first(255))); }) - bare;
    const uint64_t three = CommandsOf([&] { EXPECT_TRUE(link.MemoryRead(kRam, data)); }) - bare;
    EXPECT_GT(one, 0u);
    EXPECT_EQ(full, one);
    EXPECT_EQ(three, 3 * one);
}

struct Refusal {
    const char* key;
    const char* value;
    int error;
};

// Changes one property of the bench at a time, expects opening to fail with the matching error,
// then restores the bench. The link is the same throughout, so each round also starts from the
// remains of the last failure.
TEST_F(EmulatorLink, RefusesEmulatorsItCannotDriveAndSaysWhy) {
    const Refusal refusals[] = {
        {"Ombrels", "0", Code(CommError::NotConnected)},  // "No Ombrel connected"
        {"OmbrelEndpoints", "4", Code(CommError::EndpointCount)},
        {"UsbFault", "open", Code(CommError::CannotOpen)},
        {"OmbrelGeneration", "2",
         Code(BivoError::UnknownHardware)},  // the controller runs on the first generation only
        {"OmbrelFirmware", "0.8", Code(OmbrelError::FirmwareTooOld)},
        {"OmbrelBootcode", "0.9", Code(OmbrelError::UnsupportedEmulator)},
        {"OmbrelOldestMendo", "0.6", Code(OmbrelError::FirmwareTooRecent)},  // the firmware wants a newer library
        {"OmbrelFpga", "0x12345678", Code(BivoError::UnknownHardware)},
        {"OmbrelChain", "TEB TEB-FPGA TEB TEB-FPGA TEB TEB-FPGA", Code(OmbrelError::ChainLength)},
        {"OmbrelChain", "TEB TEB-FPGA PEB-FPGA", Code(OmbrelError::ChainLength)},  // five devices, but no PEB
        {"TebConnected", "0", Code(OmbrelError::TebConnection)},
        {"HostIntVersion", "4", Code(OmbrelError::HostIntVersion)},
    };
    for (const auto& [key, value, error] : refusals) {
        SCOPED_TRACE(std::string(key) + " = " + value);
        bench.Set(key, value);
        // A disconnected TEB can only be noticed if the chain has one.
        if (std::string_view(key) == "TebConnected") bench.Set("OmbrelChain", "TEB TEB-FPGA");
        EXPECT_EQ(Outcome(Open()), error);
        link.CloseHard();
        bench.Unset(key);
        // Clears the chain that the TEB case set beside its own key; for the other keys this
        // changes nothing.
        bench.Unset("OmbrelChain");
    }
    ASSERT_EQ(Outcome(Open()), 0);  // and nothing of it lingers
}

// Version 3 is accepted and carries traffic, whereas version 4 is refused in the test above.
TEST_F(EmulatorLink, SpeaksTheHostInterfaceThatReportsEachAccess) {
    bench.Set("HostIntVersion", 3);
    ASSERT_EQ(Outcome(Open()), 0);
    ASSERT_EQ(Outcome(Enter()), 0);
    ExpectRoundTrip(300);
    link.CloseHard();

    // An access that the interface refuses fails with its reason, here at the first one after the version.
    const struct {
        int status;
        int error;
    } refusals[] = {{1, Code(OmbrelError::Halted)},
                    {2, Code(OmbrelError::WaitingForInterrupt)},
                    {3, Code(OmbrelError::AccessTimeout)},
                    {9, Code(OmbrelError::Access)}};
    // Statuses 1 to 3 each have an error of their own; 9 stands for the rest and gives the general
    // access error.
    for (const auto& [status, error] : refusals) {
        SCOPED_TRACE(status);
        bench.Set("HostIntStatus", status);
        EXPECT_EQ(Outcome(Open()), error);
        link.CloseHard();
    }
}

// Opening still succeeds at this voltage, because the chip is first asked to answer at entry. The
// second half shows that the same link works again once the voltage is back.
TEST_F(EmulatorLink, AnEntryThatTheChipDoesNotAcknowledgeFails) {
    bench.Set("Voltage", "1.2");
    ASSERT_EQ(Outcome(Open()), 0);
    EXPECT_EQ(Outcome(link.Reset(ResetMode::Entry)), Code(BivoError::ChipDoesNotAnswer));
    link.CloseHard();
    bench.Unset("Voltage");
    ASSERT_EQ(Outcome(Open()), 0);
    EXPECT_EQ(Outcome(Enter()), 0);
}

TEST_F(EmulatorLink, ReleasesTheEmulatorWhenItsBringUpFails) {
    bench.Set("OmbrelFirmware", "0.8");
    // Nothing here calls CloseHard, so a higher count can only come from the failed opening having
    // closed the emulator itself.
    const uint64_t before = bench.Commands();
    EXPECT_EQ(Outcome(Open()), Code(OmbrelError::FirmwareTooOld));
    EXPECT_GT(bench.Commands(), before);  // the bench writes its count when the emulator is closed
}

TEST_F(EmulatorLink, DetectsTheBoardStack) {
    struct Stack {
        const char* chain;
        bool teb, tebFpga, peb, pebFpga;
    };
    const Stack stacks[] = {
        {"", false, false, false, false},
        {"TEB", true, false, false, false},
        {"TEB TEB-FPGA", true, true, false, false},
        {"TEB PEB TEB-FPGA PEB-FPGA", true, true, true, true},
    };
    // Talks to the emulator directly, because opening through the link refuses the second
    // generation.
    cOmbrel& emulator = link.Emulator();
    constexpr auto kNone = EmulatorConf::kNone;
    for (const int generation : {1, 2}) {
        for (const Stack& stack : stacks) {
            SCOPED_TRACE(std::string(stack.chain) + " on generation " + std::to_string(generation));
            bench.Set("OmbrelGeneration", generation);
            bench.Set("OmbrelFirmware", "1.4");
            bench.Set("OmbrelChain", stack.chain);
            bench.Set("OmbrelAdapter", "0x21");
            EmulatorConf conf;
            emulator.Configure(ReadSettings(product.Folder()));
            ASSERT_TRUE(emulator.OpenComm());
            ASSERT_EQ(Outcome(emulator.GetEmulatorConf(conf)), 0);
            EXPECT_EQ(conf.meb.fpgaIdcode, 0x120930DDu);
            // The set value 0x321 keeps only its low six bits on the first generation: 0x321 &
            // 0x3F is 0x21.
            EXPECT_EQ(conf.meb.boardId, generation == 1 ? 0x21 : 0x321);  // the first has six bits of it
            EXPECT_EQ(conf.teb.idcode != EmulatorConf::kNoId, stack.teb);
            EXPECT_EQ(conf.teb.boardId, stack.teb ? 0x05 : kNone);
            EXPECT_EQ(conf.teb.fpgaIdcode, stack.tebFpga ? 0x020A10DDu : EmulatorConf::kNoId);
            EXPECT_EQ(conf.peb.idcode != EmulatorConf::kNoId, stack.peb);
            EXPECT_EQ(conf.peb.boardId, stack.peb ? 0x09 : kNone);
            EXPECT_EQ(conf.peb.fpgaIdcode, stack.pebFpga ? 0x020B10DDu : EmulatorConf::kNoId);
            // The adapter is read through the TEB, so without a TEB its number stays unknown
            // although the bench has one set.
            EXPECT_EQ(conf.adapterId, stack.teb ? 0x21 : kNone);
            emulator.CloseComm();
        }
    }
    bench.Unset("OmbrelGeneration");
    bench.Unset("OmbrelFirmware");
    // Without an adapter the TEB's I2C read is refused, which only means that there is none.
    bench.Set("OmbrelChain", "TEB");
    bench.Unset("OmbrelAdapter");
    EmulatorConf conf;
    ASSERT_TRUE(Open());
    EXPECT_EQ(Outcome(emulator.GetEmulatorConf(conf)), 0);
    EXPECT_EQ(conf.adapterId, EmulatorConf::kNone);
}

TEST_F(EmulatorLink, SecondGenerationPassesTheVersionCheckAtOne) {
    bench.Set("OmbrelGeneration", "2");
    bench.Set("OmbrelFirmware", "1.0");
    bench.Set("OmbrelBootcode", "1.0");
    cOmbrel& emulator = link.Emulator();
    emulator.Configure(ReadSettings(product.Folder()));
    ASSERT_TRUE(emulator.OpenComm());
    // Counted from zero: the bench's generation 2 is reported as 1.
    EXPECT_EQ(emulator.Generation(), 1);
    MonitorVersions versions;
    EXPECT_EQ(Outcome(emulator.CheckMonitorCompatibility(0, 5, versions)), 0);
    EXPECT_EQ(versions.firmwareMajor, 1);
    EXPECT_EQ(versions.bootcodeMajor, 1);
}

// Plain and enciphered netlists both load. A cut-off file ends in a timeout, while a complete but
// wrong one is reported as a failed load.
TEST_F(EmulatorLink, LoadsOnlyAWholeCorrectlyDecipheredNetlist) {
    struct Case {
        const char* netlist;
        int error;
    };
    const Case cases[] = {
        {"plain.bin", 0},
        {"enciphered.bin", 0},
        {"wrong_key.bin", Code(OmbrelError::Load)},
        {"wrong_fpga.bin", Code(OmbrelError::Load)},
        {"truncated.bin", Code(OmbrelError::LoadTimeout)},
        {"tiny.bin", Code(OmbrelError::Load)},
        {"bad_mode.bin", Code(OmbrelError::CryptMode)},
        {"empty.bin", Code(OmbrelError::FileRead)},
    };
    for (const auto& [netlist, error] : cases) {
        SCOPED_TRACE(netlist);
        product.UseNetlist(netlist);
        EXPECT_EQ(Outcome(Open()), error);
        // Entering the chip shows that the loaded netlist really runs, beyond the load having
        // reported success.
        if (error == 0) {
            EXPECT_EQ(Outcome(Enter()), 0);
        }
        link.CloseHard();
    }
    // A missing file fails at opening, unlike the empty one above, which opens but fails at
    // reading.
    fs::remove(product / "config/bivo_icc_kt605_2s60.bin");
    EXPECT_EQ(Outcome(Open()), Code(OmbrelError::FileOpen));
}

TEST_F(EmulatorLink, ChoosesTheNetlistAndTimingByConfiguration) {
    ASSERT_EQ(Outcome(Open("Zv79_EMULATOR BivoFreq_10")), 0);
    EXPECT_EQ(link.NetlistPath().filename(), "proto_with_host_int_kt605_2s60.bin");
    // Taken from the configuration's frequency: 1280 / 10 is 128.
    EXPECT_EQ(link.StoredWidth(), 128);
    link.CloseHard();

    bench.Set("OmbrelFpga", "2S90");
    EXPECT_EQ(Outcome(Open("QOR8S-8K-BIVO_EMU")), Code(OmbrelError::FileOpen));  // no such netlist for that FPGA
}

// The width follows from the measured clock: 1280 divided by 16, 10 and 8 MHz gives 80, 128 and
// 160. The read afterwards checks that the line works at that width.
TEST_F(EmulatorLink, CalibratesTheLineToTheTargetsClock) {
    for (const int megahertz : {16, 10, 8}) {
        SCOPED_TRACE(megahertz);
        bench.Set("BivoClock", megahertz);
        ASSERT_TRUE(Open());
        ASSERT_EQ(Outcome(Enter()), 0);
        EXPECT_EQ(link.StoredWidth(), 1280 / megahertz);
        Bytes data(16);
        EXPECT_EQ(Outcome(link.MemoryRead(kRam, data)), 0);
        link.CloseHard();
    }
}

// Fails each of the first eight commands of a read in turn. The read must report it, and the next
// one, in the same session, must return the right bytes.
TEST_F(EmulatorLink, RecoversFromAFailedTransfer) {
    const Bytes written = RandomBytes(300);
    const uint64_t bare = CommandsOf([] {});
    const uint64_t writing = CommandsOf([&] { EXPECT_TRUE(link.MemoryWrite(kRam, written)); }) - bare;
    for (uint64_t at = 1; at <= 8; ++at) {
        SCOPED_TRACE(at);
        // The bench counts commands over its whole life, so the target is worked out anew each
        // round: those so far, plus the session and the write, plus the position within the read.
        bench.Set("FailAt", bench.Commands() + bare + writing + at);
        ASSERT_TRUE(Open() && Enter() && link.MemoryWrite(kRam, written));
        Bytes read(300);
        EXPECT_FALSE(link.MemoryRead(kRam, read));
        // Without this, the old error would still be registered when the next read succeeds, and
        // the outcome would be -1.
        ErrorRegistry().Clear();
        EXPECT_EQ(Outcome(link.MemoryRead(kRam, read)), 0);
        EXPECT_EQ(read, written);
        link.CloseHard();
    }
}

TEST_F(EmulatorLink, StopsACommandThatTheUserCancels) {
    bench.Set("BivoBusyPolls", 100);
    ASSERT_TRUE(Open() && Enter());
    Bytes data(16);
    // Set only after opening and entry, so that just the read is cancelled. The link asks through
    // its callback, so clearing the flag is enough for the next read to succeed.
    cancel = true;
    EXPECT_EQ(Outcome(link.MemoryRead(kRam, data)), Code(BivoError::Aborted));
    cancel = false;
    EXPECT_EQ(Outcome(link.MemoryRead(kRam, data)), 0);
}

TEST_F(EmulatorLink, ReportsNoEmulatorThroughTheSystemsUsbLibrary) {
#ifdef _WIN32
    if (!platform::Library("libusb-1.0.dll")) GTEST_SKIP() << "This system has no libusb";
    product.SetUsbLibrary("libusb-1.0.dll");
#else
    product.SetUsbLibrary("libusb-1.0.so.0");
#endif
    // Not wrapped in Outcome, which would clear the registry before its message is checked.
    EXPECT_FALSE(Open());
    EXPECT_THAT(TextOf(ErrorRegistry().Message()), testing::EndsWith(": No Ombrel connected"));
}

TEST_F(EmulatorLink, RefusesAUsbLibraryThatLacksAFunctionOrIsMissing) {
    // The first library exists but is the RLink driver, without the USB functions; the second does
    // not exist. Both must give the same error.
    for (const Path& library : {ProductDir() / platform::LibraryFileName("BIVO_API"), product / "none.so"}) {
        SCOPED_TRACE(library);
        product.SetUsbLibrary(platform::PathToText(library));
        EXPECT_EQ(Outcome(Open()), Code(CommError::CannotOpen));
    }
}

}  // namespace
}  // namespace kelmora::test
