#include <gmock/gmock.h>

#include <filesystem>

#include "tests/mendo/client.h"
#include "tests/mendo/links.h"
#include "tests/support/chip_files.h"
#include "tests/support/test_host.h"

// Downloads into flash again and again over each link, failing the first driver command, then the second, and so on
// until the download no longer meets the fault. Whatever fails, a download that says "done" must have done it, and
// nothing else.
namespace kelmora::test {
namespace {

constexpr uint32_t kFlash = 0x8000;

struct Target {
    const char* mcu;
    uint32_t flashSize;
    /// What programming rewrites as a whole.
    uint32_t blockSize;
    /// Where the library points the TRAP vector at its monitor, or 0 for an MCU without one.
    uint32_t trapVector;
    uint16_t monitor;
    /// Of a download across a block's end: where it starts, and how long it is.
    uint32_t address;
    uint32_t size;
};

// Through the RAM monitor, by block and by byte.
constexpr Target kTargets[] = {
    {.mcu = "QOR8-32K",
     .flashSize = 0x8000,
     .blockSize = 128,
     .trapVector = 0,
     .monitor = 0,
     .address = 0x900A,
     .size = 130},
    {.mcu = "QOR8S-8K",
     .flashSize = 0x2000,
     .blockSize = 64,
     .trapVector = 0,
     .monitor = 0,
     .address = 0x9030,
     .size = 40},
    {.mcu = "QOR7P-32K",
     .flashSize = 0x8000,
     .blockSize = 64,
     .trapVector = 0xFFFC,
     .monitor = 0x7E00,
     // Programmed byte by byte: fewer bytes keep the sweep short.
     .address = 0x9038,
     .size = 16},
};

class DownloadSweep : public testing::TestWithParam<std::tuple<DebugLink, const char*, Target>> {
protected:
    DownloadSweep() {
        const auto& [link, fault, target] = GetParam();
        if (link.prepare) link.prepare(bench);
        bench.Set("BivoChip", target.mcu);
        std::filesystem::create_directories(bench.MemoryFile(target.mcu).parent_path());
        // A first session makes the chip's other memories.
        WriteOldFlash();
        EXPECT_TRUE(Download({1, 2, 3}));
        WriteOldFlash();
        old.emplace(bench, target.mcu, std::vector<std::string>{"flash.bin", "data.bin", "options.bin", "engi.bin"});
    }

    /// Old contents, whose program only waits: the chip runs it whenever the debugger lets it.
    void WriteOldFlash() const {
        const Target& target = std::get<2>(GetParam());
        Bytes flash = RandomBytes(target.flashSize, 3);
        const uint32_t reset = target.trapVector ? target.trapVector + 2 : kFlash;
        flash[reset - kFlash] = kFlash >> 8;
        flash[reset - kFlash + 1] = 2;
        flash[2] = 0x00;
        WriteBytes(bench.MemoryFile(target.mcu), flash);
    }

    ~DownloadSweep() override { DiMendoClose(0); }

    /// Opens, configures, downloads and closes; true when every call succeeded.
    bool Download(const Bytes& data) {
        const auto& [link, fault, target] = GetParam();
        const std::vector<const char*>& options = link.options;
        const bool done = DiMendoOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, static_cast<int32_t>(options.size()),
                                      options.data(), nullptr)
                == DI_OK
            && DiMendoInitIO(nullptr) == DI_OK && DiMendoSetConfig(target.mcu) == DI_OK
            && DiMemoryDownload(0, DI_DOWNLOAD_DATA, DI_FORMAT_BINARY, static_cast<uint32_t>(data.size()),
                                di_make_addr(target.address), data.data())
                == DI_OK;
        DiMendoClose(0);
        TakeErrorNumber();
        return done;
    }

    /// Expects the data in place, if the download succeeded, and no change outside the blocks that it touched but the
    /// TRAP vector's, which then points at the monitor.
    void Check(bool succeeded, const Bytes& data) {
        const Target& target = std::get<2>(GetParam());
        const std::map<std::string, Bytes> now = old->Now();
        const Bytes& flash = now.at("flash.bin");
        const size_t offset = target.address - kFlash;
        EXPECT_TRUE(!succeeded || std::equal(data.begin(), data.end(), flash.begin() + offset)) << "not downloaded";

        const size_t first = offset / target.blockSize * target.blockSize;
        const size_t last = (offset + data.size() + target.blockSize - 1) / target.blockSize * target.blockSize - 1;
        std::vector<Span> allowed{{first, last}};
        if (target.trapVector) {
            const size_t vector = target.trapVector - kFlash;
            allowed.push_back({vector, vector + 1});
            // A session cut short may leave it half written; the next configuration mends it.
            const bool patched = flash[vector] == target.monitor >> 8 && flash[vector + 1] == (target.monitor & 0xFF);
            EXPECT_TRUE(!succeeded || patched) << "the TRAP vector does not point at the monitor";
        }
        EXPECT_EQ(FirstChange((*old)["flash.bin"], flash, allowed), "") << "outside the download's blocks";
        for (const auto& [name, bytes] : now) {
            if (name != "flash.bin") {
                EXPECT_EQ(FirstChange((*old)[name], bytes), "") << "in " << name;
            }
        }
    }

    PolledClock clock;
    TestBench bench;
    std::optional<ChipFiles> old;
};

TEST_P(DownloadSweep, IsNeverReportedAsDoneWhenItFailed) {
    const auto run = [&](const Bytes& data) {
        const uint64_t before = bench.Commands();
        const bool done = Download(data);
        return std::pair{done, bench.Commands() - before};
    };
    // The run without a fault bounds the sweep: with the polled clock, each run serves the same commands.
    const Bytes data = RandomBytes(std::get<2>(GetParam()).size, 5);
    old->Restore();
    const auto [clean, whole] = run(data);
    ASSERT_TRUE(clean);
    Check(true, data);
    const size_t openFiles = OpenFileCount();

    const char* fault = std::get<1>(GetParam());
    for (uint64_t command = 1; command <= whole + 1 && !HasFailure(); ++command) {
        SCOPED_TRACE(testing::Message() << fault << " = " << command << " of " << whole);
        old->Restore();
        bench.Set(fault, bench.Commands() + command);
        const auto [done, served] = run(data);
        bench.Unset(fault);
        Check(done, data);
        EXPECT_EQ(served >= command, command <= whole)
            << "the download served " << served << " commands, or kept the probe open";
        if (served < command) {
            EXPECT_TRUE(done);
        }
        if (!done) {
            // On what the failure left, in the same process, after a close, an initialisation and a configuration.
            EXPECT_TRUE(run(data).first) << "with the fault gone";
            Check(true, data);
        }
        EXPECT_EQ(OpenFileCount(), openFiles) << "files left open";
    }
}

INSTANTIATE_TEST_SUITE_P(Links, DownloadSweep,
                         testing::Combine(testing::ValuesIn(kDebugLinks), testing::Values("FailAt", "DeadFrom"),
                                          testing::ValuesIn(kTargets)),
                         [](const auto& test) {
                             std::string name = std::string(std::get<0>(test.param).name) + std::get<1>(test.param)
                                 + std::get<2>(test.param).mcu;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
}  // namespace kelmora::test
