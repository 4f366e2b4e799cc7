/*
 * Makes the sample image in its three formats and runs objcopy as the yardstick that other
 * benchmarks are compared with. Conversions go through one helper that starts the process, waits
 * for it and returns its processor time; callers either ignore that and let the wall clock count,
 * or report it as the iteration's time.
 */
#include "benchmarks/yardstick.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

#include "platform/text.h"

namespace kelmora::bench {
namespace {

// Spawned directly, so that no shell's start-up flatters us. Returns the processor time that it took.
double Objcopy(const test::Path& input, const char* from, const test::Path& output, const char* to) {
    // A raw binary carries no addresses and would start at 0, so it is shifted to `kFirst`; the
    // other formats bring their own and are shifted by 0.
    const std::string offset =
        Format("--change-addresses=0x%x", std::string_view(from) == "binary" ? SampleImage::kFirst : 0);
    const std::array<const char*, 9> arguments{"objcopy",      "-I",          from,           "-O",   to,
                                               offset.c_str(), input.c_str(), output.c_str(), nullptr};

    pid_t child = 0;
    int status = 0;
    rusage usage{};
    // `wait4` reports the usage of this one child, not a total over earlier ones. A nonzero status
    // covers both an error exit and death by a signal.
    if (posix_spawnp(&child, "objcopy", nullptr, nullptr, const_cast<char**>(arguments.data()), environ) != 0
        || wait4(child, &status, 0, &usage) != child || status != 0) {
        throw std::runtime_error("objcopy failed");
    }
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

SampleImage::SampleImage() {
    // The binary must be on disk first, as both conversions read it.
    test::WriteBytes(binary, bytes);
    Objcopy(binary, "binary", hex, "ihex");
    Objcopy(binary, "binary", srec, "srec");
}

const SampleImage& Sample() {
    // Built on the first call and shared from then on, so objcopy must be installed even where
    // only the sample is wanted.
    static const SampleImage sample;
    return sample;
}

void TimeObjcopy(benchmark::State& state, const test::Path& input, const char* from, const char* to) {
    const test::Path output = Sample().folder / "converted";
    for ([[maybe_unused]] auto iteration : state) Objcopy(input, from, output, to);
}

void TimeObjcopyProcessor(benchmark::State& state, const test::Path& input, const char* from, const char* to) {
    const test::Path output = Sample().folder / "converted";
    // For benchmarks registered with manual time, to match those that measure themselves with
    // `ProcessorTime`.
    for ([[maybe_unused]] auto iteration : state) state.SetIterationTime(Objcopy(input, from, output, to));
}

ProcessorTime::ProcessorTime() {
    // This clock runs only while the calling thread does, so waiting for the disk is left out, and
    // `Seconds` must be called on the same thread.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start_);
}

double ProcessorTime::Seconds() const {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // The nanosecond part may be negative and still add up: from 1.9 s to 2.1 s gives 1 - 0.8 =
    // 0.2.
    return static_cast<double>(now.tv_sec - start_.tv_sec) + static_cast<double>(now.tv_nsec - start_.tv_nsec) * 1e-9;
}

void ObjcopyFromHex(benchmark::State& state) {
    TimeObjcopy(state, Sample().hex, "ihex", "binary");
}

}  // namespace kelmora::bench
