#include <regex>

#include "gui/model/document.h"
#include "tests/gui/model/bench_document.h"

namespace kelmora::gui {
namespace {

using testing::HasSubstr;
using namespace test;
using kelmora::test::Path;
using kelmora::test::RandomBytes;

constexpr uint32_t kLockBytes = 16;

/// A device file whose calibration word says it has one address more than it lists, as a hand-edited file may; the
/// OTP lock bytes are declared after it in the same area.
class MiscountedCalibrationWord : public ScratchFolder {
public:
    MiscountedCalibrationWord() {
        const Path product = kelmora::test::ProductDir();
        Write("TOOLS.CNF", ReadText(product / "TOOLS.CNF"));
        const std::regex word("(Calibration word \\{\\s*NbAddr = )4");
        const std::string devices = ReadText(product / "DBCFILE.CNF");
        const std::string miscounted = std::regex_replace(devices, word, "$015");
        EXPECT_NE(miscounted, devices);
        Write("DBCFILE.CNF", miscounted);
    }
};

/// The user picks the device, loads a file that was read from a chip whose OTP blocks are locked, and programs the
/// OTP tab of a new chip.
TEST(OtpLockTest, AFaultyProtectionBeforeTheLockBytesLeavesThemGuarded) {
    const struct {
        const char* chip;
        uint32_t otp;
        uint32_t size;
    } chips[] = {{"QOR32-411", 0x1FFF7800, 512}, {"QOR32-451", 0x1FF0F000, 1024}};
    for (const auto& [chip, otp, size] : chips) {
        SCOPED_TRACE(chip);
        MiscountedCalibrationWord configuration;
        BenchDocument line(chip, configuration.Folder());
        CUmbrinDoc& document = line.document;
        MessageRecorder& received = line.received;
        ASSERT_TRUE(document.IsConnected()) << received.TakeComplaints();
        EXPECT_THAT(received.warnings, testing::Contains(HasSubstr("Addr5 not found")));
        line.frame.BuildTabs();

        CArea* area = document.GetAreas().FindNamed("OTP");
        ASSERT_NE(area, nullptr);
        std::vector<std::string> shown;
        for (const CProtectMode& mode : area->GetContext()->GetProtectModes()) shown.push_back(mode.name);
        EXPECT_THAT(shown, testing::ElementsAre("OTP lock bytes"));

        Bytes file = RandomBytes(size);
        file.resize(size + kLockBytes, 0x00);  // Every block locked.
        int key = -1;
        ASSERT_TRUE(EGetId("OTP", &key));
        ASSERT_TRUE(document.LoadFileIntoArea(key, configuration.Write("locked.hex", IntelHex(otp, file))));
        ASSERT_TRUE(area->GetContext()->Program(kWholeAreaStart, kWholeAreaEnd)) << received.TakeComplaints();
        ECloseComm();

        Bytes expected(file.begin(), file.begin() + size);
        expected.resize(size + kLockBytes, 0xFF);
        EXPECT_TRUE(ReadBytes(line.bench.MemoryFile(chip, "otp.bin")) == expected) << "the lock bytes were written";
    }
}

}  // namespace
}  // namespace kelmora::gui
