// The GUI's model on a 2 MB area: what a search or a fill of the whole area costs, against objcopy reading the image.
#include "benchmarks/goals.h"
#include "benchmarks/yardstick.h"
#include "engine/include/tessik60.h"
#include "gui/model/area_context.h"
#include "platform/text.h"
#include "services/include/gostra60.h"

namespace kelmora::bench {
namespace {

/// One area for the sample, with as many map lines as the engine takes, in demo mode.
std::unique_ptr<gui::CAreaContext> SelectSampleArea() {
    constexpr uint32_t kPage = SampleImage::kSize / 512;
    std::string map;
    // For 2 MB a page is 4096 bytes, which makes 512 lines. Both ends are inclusive, so each line
    // stops one address before the next begins.
    for (uint32_t first = SampleImage::kFirst; first < SampleImage::kFirst + SampleImage::kSize; first += kPage) {
        map += Format("[0x%X-0x%X]:Page\n", first, first + kPage - 1);
    }
    const test::ScratchFolder& folder = Sample().folder;
    folder.Write("TOOLS.CNF", "TOOLS {\nPROGRAMER {\nT {\nPROTOCOLLIST {\nP {\nBrenk = Unused.dll\n}\n}\n}\n}\n}");
    folder.Write("DBCFILE.CNF",
                 "DEVICE {\nD {\nTessik {\nTab {\nA {\nMemType = FLASH\nClassType = CFlashVw\n"
                 "BlankValue = 0xFF\nMap {\n"
                     + map + "}\n}\n}\n}\n}\n}");
    auto context = gui::CreateAreaContext("CFlashVw", nullptr);
    // Each step builds on the one before: `Init` gets the path of the nested sections written
    // above, and a failure stops the chain.
    const bool ok = CSetWorkingDir(folder.Folder().c_str()) && ESelectHard("T", "P", 1) && ESelectDevice("D")
        && context->Init("DEVICE.D.Tessik.Tab", "A") && context->LoadFile(Sample().hex.c_str());
    // The move must be spelled out, since a conditional expression would otherwise try to copy the
    // `unique_ptr`.
    return ok ? std::move(context) : nullptr;
}

// Benchmarks are plain functions that receive only the state, so they reach the area through this.
// `main` owns the context and keeps it alive until the run is over.
gui::CAreaContext* area = nullptr;

void FailingSearch(benchmark::State& state) {
    const std::vector<uint8_t> absent(64, 0xA5);
    for ([[maybe_unused]] auto iteration : state) {
        // A hit would end the search early and time less than the whole area, so it counts as a
        // failure.
        if (area->Search(absent, area->GetFirstAddress())) state.SkipWithError("found");
    }
}

void FillWholeArea(benchmark::State& state) {
    for ([[maybe_unused]] auto iteration : state) {
        // The counter is wider than an address: with a last address of 0xFFFFFFFF, 32 bits would
        // wrap to 0 and the loop would never end.
        for (uint64_t address = area->GetFirstAddress(); address <= area->GetLastAddress(); ++address) {
            area->SetByte(static_cast<uint32_t>(address), 0x5A);
        }
    }
}

}  // namespace
}  // namespace kelmora::bench

int main(int argc, char** argv) {
    using namespace kelmora::bench;
    const auto context = SelectSampleArea();
    if (!context) return 1;
    area = context.get();

    // The search is registered before the fill, which overwrites the sample in the area.
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"FailingSearch", FailingSearch},
        {"FillWholeArea", FillWholeArea},
        {"ObjcopyFromHex", ObjcopyFromHex},
    };
    for (const auto& [name, function] : benchmarks) {
        benchmark::RegisterBenchmark(name, function)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
    return RunAndJudge(argc, argv, {{"FailingSearch", 1, "ObjcopyFromHex"}, {"FillWholeArea", 1, "ObjcopyFromHex"}});
}
