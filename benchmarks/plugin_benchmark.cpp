/*
 * Times whole erase, program and verify jobs on the test bench at two sizes, and counts the probe
 * commands they take. The larger job is judged against objcopy and against the smaller one, so
 * that cost growing faster than the size shows up. Too many commands per kilobyte fail a job
 * whatever its time.
 */
#include "benchmarks/goals.h"
#include "benchmarks/yardstick.h"
#include "engine/include/tessik60.h"
#include "tests/support/message_recorder.h"
#include "tests/support/programmer.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

namespace kelmora::bench {
namespace {

constexpr char kDevice[] = "QOR32-419";
constexpr double kMostCommandsPerKb = 12;

/// Erases, programs and verifies the first `size` bytes of a 2 MB device.
void Job(benchmark::State& state, uint32_t size) {
    test::TestBench bench;
    bench.Set("Chip", kDevice);
    const test::PolledClock clock;
    const test::MessageRecorder quiet;
    if (!test::SelectShippedDevice(kDevice)) return state.SkipWithError("cannot select the device");
    const test::DeviceArea flash(kDevice, "FLASH");
    flash.FillRandomly();
    const uint32_t last = flash.First() + size - 1;

    double commandsPerKb = 0;
    for ([[maybe_unused]] auto iteration : state) {
        // The erase is timed with the rest, but its commands stay out of the count, because the
        // total is read only after it and the close.
        const bool erased = EEraseArea(flash.index, flash.First(), last) && ECloseComm();
        const uint64_t before = bench.Commands();
        if (!erased || !EProgArea(flash.index, flash.First(), last) || !EVerifyArea(flash.index, flash.First(), last)) {
            state.SkipWithError("the job failed");
        }
        commandsPerKb = static_cast<double>(bench.Commands() - before) * 1024 / size;
    }
    ECloseComm();
    state.counters["commands/KB"] = commandsPerKb;
    // For 2 MB, which is 2048 KB, the limit of 12 allows 24,576 commands. The figure is that of
    // the last iteration.
    if (commandsPerKb > kMostCommandsPerKb) state.SkipWithError("too many probe commands");
}

// The second argument becomes part of the name, so this is the "Job/2MB" that the goals in `main`
// refer to.
BENCHMARK_CAPTURE(Job, 2MB, 2 << 20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Job, 512KB, 512 << 10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ObjcopyFromHex)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmora::bench

int main(int argc, char** argv) {
    // Four times the size may take five times as long, which leaves room for noise but not for a square.
    return kelmora::bench::RunAndJudge(argc, argv, {{"Job/2MB", 20, "ObjcopyFromHex"}, {"Job/2MB", 5, "Job/512KB"}});
}
