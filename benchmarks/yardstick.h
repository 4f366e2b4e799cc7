#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

#include "tests/support/scratch.h"

namespace kelmora::bench {

/// A 2 MB image at the start of flash, in memory and as files.
struct SampleImage {
    static constexpr uint32_t kFirst = 0x08000000;
    static constexpr uint32_t kSize = 2 << 20;

    SampleImage();

    test::ScratchFolder folder;
    test::Bytes bytes = test::RandomBytes(kSize);
    test::Path binary = folder / "image.bin";
    test::Path hex = folder / "image.hex";
    test::Path srec = folder / "image.s19";
};

const SampleImage& Sample();

/// Times objcopy converting a file from one of its formats to another.
void TimeObjcopy(benchmark::State& state, const test::Path& input, const char* from, const char* to);

/// The same in processor time, for a benchmark that uses manual time: where one side flushes to disk and the other
/// does not, the time spent waiting for the disk would hide the work.
void TimeObjcopyProcessor(benchmark::State& state, const test::Path& input, const char* from, const char* to);

/// The processor time of this thread since construction.
class ProcessorTime {
public:
    ProcessorTime();
    [[nodiscard]] double Seconds() const;

private:
    timespec start_{};
};

/// The common yardstick: objcopy converting the sample from Intel HEX. Register it with BENCHMARK.
void ObjcopyFromHex(benchmark::State& state);

}  // namespace kelmora::bench
