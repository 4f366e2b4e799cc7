/*
 * Times the engine's loads, saves and programming walk on one sample image, and holds each against
 * a yardstick: objcopy converting the same image, or a bare loop over the plug-in's step function.
 * Replaced allocation operators feed two counters, which the load and walk benchmarks reset and
 * check against limits of their own. `main` must select the device first, since the engine calls
 * in the benchmarks work on that selection. The times then meet their goals in `RunAndJudge`,
 * whose result is the exit code.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <set>

#include "benchmarks/goals.h"
#include "benchmarks/yardstick.h"
#include "engine/include/plugin_interface.h"
#include "engine/include/tessik60.h"
#include "platform/library.h"
#include "platform/text.h"
#include "services/include/gostra60.h"

namespace {

// Running totals that a delete does not lower, so a benchmark sets its counter to zero just before
// what it measures.
size_t allocations = 0;
size_t allocatedBytes = 0;

}  // namespace

// These take the place of the standard ones in the loaded libraries too.
[[gnu::visibility("default"), gnu::noinline]] void* operator new(size_t size) {
    ++allocations;
    allocatedBytes += size;
    if (void* block = std::malloc(size)) return block;
    throw std::bad_alloc();
}

// The blocks come from `malloc`, so both forms of delete must hand them to `free`.
[[gnu::visibility("default"), gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}

[[gnu::visibility("default"), gnu::noinline]] void operator delete(void* block, size_t /*size*/) noexcept {
    std::free(block);
}

namespace kelmora::bench {
namespace {

constexpr char kPlugin[] = "../benchmarks/Idle.dll";

/// One area for the sample, with as many map lines as there may be.
bool SelectIdleDevice() {
    constexpr uint32_t kPage = SampleImage::kSize / 512;
    std::string map;
    for (uint32_t first = SampleImage::kFirst; first < SampleImage::kFirst + SampleImage::kSize; first += kPage) {
        map += Format("[0x%X-0x%X]\n", first, first + kPage - 1);
    }
    const test::ScratchFolder& folder = Sample().folder;
    folder.Write("TOOLS.CNF",
                 Format("TOOLS {\nPROGRAMER {\nT {\nPROTOCOLLIST {\nP {\nBrenk = %s\n}\n}\n}\n}\n}", kPlugin));
    folder.Write("DBCFILE.CNF",
                 "DEVICE {\nD {\nTessik {\nTab {\nA {\nMemType = FLASH\nMap {\n" + map + "}\n}\n}\n}\n}\n}");
    // The directory comes first, because the names T, P and D are defined in the two files just
    // written. The image loaded here gives the saves and the walk their data even when a filter
    // leaves the load benchmarks out.
    return CSetWorkingDir(folder.Folder().c_str()) && ESelectHard("T", "P", 0) && ESelectDevice("D")
        && ELoadFile(Sample().hex.c_str(), 0);
}

/// A load, which may take no more memory beside the image than the file's own size.
void Load(benchmark::State& state, const test::Path& file) {
    constexpr size_t kSmallThings = 64 << 10;  // Names, texts and the list of runs of records.
    size_t mostBytes = 0;
    for ([[maybe_unused]] auto iteration : state) {
        // Zeroed per iteration, so that `mostBytes` is the costliest single load and not a sum
        // over the loads.
        allocatedBytes = 0;
        if (ELoadFile(file.c_str(), 0) != 1) state.SkipWithError("failed");
        mostBytes = std::max(mostBytes, allocatedBytes);
    }
    const auto fileSize = static_cast<size_t>(std::filesystem::file_size(file));
    state.counters["allocated/file"] = static_cast<double>(mostBytes) / static_cast<double>(fileSize);
    // A file of 5,000,000 bytes may cost 5,065,536, so the counter above may read slightly over 1
    // and still pass.
    if (mostBytes > fileSize + kSmallThings) state.SkipWithError("the load takes more memory than the file's size");
}

void LoadHex(benchmark::State& state) {
    Load(state, Sample().hex);
}

void LoadSRecords(benchmark::State& state) {
    Load(state, Sample().srec);
}

/// A save, in processor time: it flushes the file to disk, which objcopy does not.
void Save(benchmark::State& state, const test::Path& file) {
    for ([[maybe_unused]] auto iteration : state) {
        const ProcessorTime time;
        if (ESaveFile(file.c_str(), 0) != 1) state.SkipWithError("failed");
        // `main` registers the saves with manual time, so this is the only time that gets reported
        // for them.
        state.SetIterationTime(time.Seconds());
    }
}

void SaveHex(benchmark::State& state) {
    Save(state, Sample().folder / "saved.hex");
}

void SaveSRecords(benchmark::State& state) {
    Save(state, Sample().folder / "saved.s19");
}

void ObjcopyFromSRecords(benchmark::State& state) {
    TimeObjcopy(state, Sample().srec, "srec", "binary");
}

void ObjcopyToHex(benchmark::State& state) {
    TimeObjcopyProcessor(state, Sample().binary, "binary", "ihex");
}

void ObjcopyToSRecords(benchmark::State& state) {
    TimeObjcopyProcessor(state, Sample().binary, "binary", "srec");
}

void Walk(benchmark::State& state) {
    for ([[maybe_unused]] auto iteration : state) {
        allocations = 0;
        if (EProgAll(0) != 1) state.SkipWithError("failed");
    }
    // Taken before the counter is stored, as that insertion may allocate too. With the reset in
    // the loop, this is the last walk's count.
    const size_t perWalk = allocations;
    state.counters["allocations"] = static_cast<double>(perWalk);
    // A hundred leaves room for a fixed set-up, but not for one allocation per map line, of which
    // there are 512.
    if (perWalk > 100) state.SkipWithError("the walk allocates as it goes");
}

void BareLoop(benchmark::State& state) {
    const platform::Library plugin(kPlugin);
    const auto step = plugin.Find<decltype(HProgByte)>("HProgByte");
    uint8_t byte = 0;
    for ([[maybe_unused]] auto iteration : state) {
        // The pointer is looked up at run time, so the compiler cannot drop the calls. The idle
        // step ignores its arguments, so counting from 0 instead of `kFirst` costs the same.
        for (uint32_t address = 0; address < SampleImage::kSize; ++address) step(0, address, SampleImage::kSize, &byte);
    }
}

}  // namespace
}  // namespace kelmora::bench

int main(int argc, char** argv) {
    using namespace kelmora::bench;
    if (!SelectIdleDevice()) return 1;

    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"LoadHex", LoadHex},
        {"ObjcopyFromHex", ObjcopyFromHex},
        {"LoadSRecords", LoadSRecords},
        {"ObjcopyFromSRecords", ObjcopyFromSRecords},
        {"SaveHex", SaveHex},
        {"ObjcopyToHex", ObjcopyToHex},
        {"SaveSRecords", SaveSRecords},
        {"ObjcopyToSRecords", ObjcopyToSRecords},
        {"Walk", Walk},
        {"BareLoop", BareLoop},
    };
    const std::set<std::string_view> inProcessorTime{"SaveHex", "ObjcopyToHex", "SaveSRecords", "ObjcopyToSRecords"};
    for (const auto& [name, function] : benchmarks) {
        auto* benchmark = benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond);
        // Both sides of a goal need the same kind of time: the saves and their objcopy yardsticks
        // report processor time, the others go by the wall clock.
        if (inProcessorTime.contains(name)) {
            benchmark->UseManualTime();
        } else {
            benchmark->UseRealTime();
        }
    }
    return RunAndJudge(argc, argv,
                       {{"LoadHex", 0.2, "ObjcopyFromHex"},
                        {"LoadSRecords", 0.2, "ObjcopyFromSRecords"},
                        {"SaveHex", 1, "ObjcopyToHex"},
                        {"SaveSRecords", 1, "ObjcopyToSRecords"},
                        {"Walk", 4, "BareLoop"}});
}
