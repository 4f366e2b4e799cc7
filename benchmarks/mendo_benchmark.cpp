#include <benchmark/benchmark.h>

#include <vector>

#include "benchmarks/goals.h"
#include "debug-interface/include/mendo.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

namespace kelmora::bench {
namespace {

// QOR8-128K: 128 KB of flash from 0x8000, programmed through the monitor in buffers of two 128-byte blocks.
constexpr char kMcu[] = "QOR8-128K";
constexpr uint32_t kFlash = 0x8000;
constexpr uint32_t kMonitorBuffer = 2 * 128;
constexpr uint32_t kProbeBuffer = 6144;

// A transfer through the probe is a start and a status, and for a read the fetch of the data, for each probe buffer.
constexpr uint32_t kWrite = 2, kRead = 3;

uint32_t Pieces(uint32_t size, uint32_t piece) {
    return (size + piece - 1) / piece;
}

uint32_t LeastToRead(uint32_t size) {
    return kRead * Pieces(size, kProbeBuffer);
}

/// Each buffer of the monitor costs one write and at least one read of its done flag, and what is written to flash is
/// read back to verify it.
uint32_t LeastToDownload(uint32_t size) {
    return (kWrite + kRead) * Pieces(size, kMonitorBuffer) + LeastToRead(size);
}

// What the library may spend beyond that: its own polls and the set-up of each download, spread over its kilobytes.
constexpr double kMostOverLeast = 1.1;

bool Connect() {
    const char* const options[] = {"-dravik3"};
    return DiMendoOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 1, options, nullptr) == DI_OK
        && DiMendoInitIO(nullptr) == DI_OK && DiMendoSetConfig(kMcu) == DI_OK;
}

/// Times `work` alone, and counts its driver commands as those of a session that does it less those of one that does
/// not, since the bench counts only when the probe is closed. Both sessions `prepare` first.
template <typename Work, typename Prepare>
void Measure(benchmark::State& state, uint32_t size, uint32_t least, Work work, Prepare prepare) {
    test::TestBench bench;
    bench.Set("BivoChip", kMcu);
    bench.Set("BivoBuffer", kProbeBuffer);
    const test::PolledClock clock;

    uint64_t commands = 0;
    for ([[maybe_unused]] auto iteration : state) {
        state.PauseTiming();
        const uint64_t start = bench.Commands();
        bool done = Connect() && prepare() && DiMendoClose(0) == DI_OK;
        const uint64_t idle = bench.Commands();
        done = done && Connect() && prepare();
        state.ResumeTiming();
        done = done && work(size);
        state.PauseTiming();
        done = done && DiMendoClose(0) == DI_OK;
        commands = bench.Commands() - idle - (idle - start);
        state.ResumeTiming();
        if (!done) return state.SkipWithError("the session failed");
    }
    state.counters["commands/KB"] = static_cast<double>(commands) * 1024 / size;
    state.counters["least/KB"] = static_cast<double>(least) * 1024 / size;
    if (static_cast<double>(commands) > kMostOverLeast * least) state.SkipWithError("too many probe commands");
}

template <typename Work>
void Measure(benchmark::State& state, uint32_t size, uint32_t least, Work work) {
    Measure(state, size, least, work, [] { return true; });
}

/// A download to flash, from where `prepare` has left the core.
template <typename Prepare>
void DownloadAfter(benchmark::State& state, uint32_t size, Prepare prepare) {
    const test::Bytes image = test::RandomBytes(size);
    const auto download = [&](uint32_t bytes) {
        return DiMemoryDownload(0, DI_DOWNLOAD_DATA, DI_FORMAT_BINARY, bytes, di_make_addr(kFlash), image.data())
            == DI_OK;
    };
    Measure(state, size, LeastToDownload(size), download, prepare);
}

void Download(benchmark::State& state, uint32_t size) {
    DownloadAfter(state, size, [] { return true; });
}

/// As a debugger downloads: after a step, from where the core has stopped.
void DownloadAfterStep(benchmark::State& state, uint32_t size) {
    DownloadAfter(state, size, [] {
        di_exec_status_t status{};
        return DiExecSingleStep(1) == DI_OK && DiExecGetStatus(&status) == DI_OK && status.cause == DI_CAUSE_STEP;
    });
}

void Read(benchmark::State& state, uint32_t size) {
    std::vector<di_value_t> values(size);
    Measure(state, size, LeastToRead(size),
            [&](uint32_t bytes) { return DiMemoryRead(di_make_addr(kFlash), values.data(), bytes) == DI_OK; });
}

BENCHMARK_CAPTURE(Download, 16KB, 16 << 10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Download, 64KB, 64 << 10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DownloadAfterStep, 16KB, 16 << 10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DownloadAfterStep, 64KB, 64 << 10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, 16KB, 16 << 10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, 64KB, 64 << 10)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmora::bench

int main(int argc, char** argv) {
    // Four times the size may take five times as long, which leaves room for noise but not for a square.
    return kelmora::bench::RunAndJudge(argc, argv,
                                       {{"Download/64KB", 5, "Download/16KB"}, {"Read/64KB", 5, "Read/16KB"}});
}
