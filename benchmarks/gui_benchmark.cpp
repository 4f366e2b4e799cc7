// The program's window: painting a page of a large area, filling and searching it from its tab, an operation with its
// bracket and progress against the bare engine call, and the start-up against an empty Qt window.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <QApplication>
#include <QMainWindow>
#include <QPixmap>

#include <array>

#include "benchmarks/goals.h"
#include "benchmarks/yardstick.h"
#include "engine/include/tessik60.h"
#include "gui/frame/main_frame.h"
#include "gui/model/document.h"
#include "gui/views/area_operations.h"
#include "gui/views/dump_editor.h"
#include "gui/views/dump_view.h"
#include "platform/text.h"
#include "services/include/gostra60.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

namespace kelmora::bench {
namespace {

using namespace gui;

constexpr char kDevice[] = "QOR32-419";  // 2 MB of flash.

/// The main window, whose configuration dialog picks the configuration at once.
class BenchFrame : public CMainFrame {
public:
    explicit BenchFrame(HardwareChoice choice) : choice_(std::move(choice)) {}

    std::optional<HardwareChoice> ChooseConfiguration(const HardwareChoice& /*preset*/, bool /*projectOpen*/) override {
        return choice_;
    }
    Answer Ask(const std::string& /*text*/, Question /*kind*/) override { return Answer::No; }
    void Tell(const std::string& /*text*/) override {}

private:
    HardwareChoice choice_;
};

/// A started program on one configuration.
struct Program {
    explicit Program(const HardwareChoice& choice) : frame(choice) {
        frame.SetDocument(document);
        document.OnNewDocument();
        document.Defaults().SetFlag(CDefaultSettings::kVerifyAfterProgramming, false);
        frame.show();
        QCoreApplication::processEvents();
    }
    ~Program() { ECloseComm(); }

    [[nodiscard]] CDumpView* Tab(const std::string& area) const {
        for (CTabView* view : frame.TabViews()) {
            if (view->GetContext().GetName() == area) return dynamic_cast<CDumpView*>(view);
        }
        return nullptr;
    }

    BenchFrame frame;
    CUmbrinDoc document;
};

/// A device of a 2 MB area cut into as many map lines as the engine takes, and a 4 KB one, in demo mode.
struct DemoProgram {
    DemoProgram() {
        constexpr uint32_t kPage = SampleImage::kSize / 512;
        std::string map;
        for (uint32_t first = SampleImage::kFirst; first < SampleImage::kFirst + SampleImage::kSize; first += kPage) {
            map += Format("[0x%X-0x%X]:Page\n", first, first + kPage - 1);
        }
        const auto area = [](const char* name, const std::string& lines) {
            return Format("%s {\nMemType = FLASH\nClassType = CDumpView\nBlankValue = 0xFF\nMap {\n%s}\n}\n", name,
                          lines.c_str());
        };
        folder.Write("TOOLS.CNF",
                     "TOOLS {\nPROGRAMER {\nT {\nPort = USB\nPROTOCOLLIST {\nP {\nBrenk = Unused.dll\n"
                     "DEVICELIST {\nD\n}\n}\n}\n}\n}\n}");
        folder.Write(
            "DBCFILE.CNF",
            "DEVICE {\nD {\nTessik {\nTab {\n" + area("BIG", map) + area("SMALL", "[0x0-0xFFF]:Page\n") + "}\n}\n}\n}");
        CSetWorkingDir(folder.Folder().c_str());
        program = std::make_unique<Program>(HardwareChoice{"T", "USB", "P", "D", "", true, {}});
        big = program->Tab("BIG");
        small = program->Tab("SMALL");
        if (big) big->GetContext().LoadFile(Sample().hex.string());
    }
    ~DemoProgram() {
        program.reset();
        CSetWorkingDir(test::ProductDir().c_str());
    }

    test::ScratchFolder folder;
    std::unique_ptr<Program> program;
    CDumpView* big = nullptr;
    CDumpView* small = nullptr;
};

/// Made on first use, and gone before the application is.
std::unique_ptr<DemoProgram> demo;

DemoProgram& Demo() {
    if (!demo) demo = std::make_unique<DemoProgram>();
    return *demo;
}

/// Paints the last page of a tab's dump as the window would.
void PaintLastPage(benchmark::State& state, CDumpView* tab) {
    if (!tab) return state.SkipWithError("no tab");
    tab->resize(900, 600);
    tab->Editor().GoToAddress(tab->GetLastAddress(), false);
    QPixmap page(tab->Editor().viewport()->size());
    for ([[maybe_unused]] auto iteration : state) tab->Editor().viewport()->render(&page);
}

void PaintEndOf2MB(benchmark::State& state) {
    PaintLastPage(state, Demo().big);
}

void PaintEndOf4KB(benchmark::State& state) {
    PaintLastPage(state, Demo().small);
}

void FillWhole2MB(benchmark::State& state) {
    CDumpView* tab = Demo().big;
    if (!tab) return state.SkipWithError("no tab");
    const uint8_t pattern[] = {0x12, 0x34, 0x56};
    for ([[maybe_unused]] auto iteration : state)
        tab->FillRange({tab->GetFirstAddress(), tab->GetLastAddress()}, pattern);
}

void FailingSearchOf2MB(benchmark::State& state) {
    CDumpView* tab = Demo().big;
    if (!tab) return state.SkipWithError("no tab");
    tab->FillRange({tab->GetFirstAddress(), tab->GetLastAddress()}, std::array<uint8_t, 1>{0xAA});
    const uint8_t missing[] = {0xAA, 0xAA, 0x55};
    for ([[maybe_unused]] auto iteration : state) {
        if (tab->Search(missing, tab->GetFirstAddress())) state.SkipWithError("found what is not there");
    }
}

/// The real plug-in on the simulated bench, programming the 2 MB flash.
struct Bench {
    Bench() {
        bench.Set("Chip", kDevice);
        CSetWorkingDir(test::ProductDir().c_str());
    }
    test::TestBench bench;
    test::PolledClock clock;
};

/// Erases and programs the whole flash through the window: the tab's bracket, its progress bar and the events that
/// the plug-in lets through.
void ProgramInTheWindow(benchmark::State& state) {
    const Bench bench;
    const Program program(HardwareChoice{"Dravik (simulated)", "USB", "SWD", kDevice, "", false, {}});
    CDumpView* flash = program.Tab("FLASH");
    if (!flash) return state.SkipWithError("no tab");
    flash->FillRange({flash->GetFirstAddress(), flash->GetLastAddress()}, std::array<uint8_t, 1>{0x5A});
    CMainFrame& frame = const_cast<BenchFrame&>(program.frame);
    for ([[maybe_unused]] auto iteration : state) {
        if (!RunAreaErase(frame, &flash->GetContext(), kWholeAreaStart, kWholeAreaEnd)
            || !RunAreaProgram(frame, const_cast<CUmbrinDoc&>(program.document), &flash->GetContext(), kWholeAreaStart,
                               kWholeAreaEnd)) {
            state.SkipWithError("failed");
        }
    }
}

/// The same two engine calls without a window.
void ProgramWithoutAWindow(benchmark::State& state) {
    const Bench bench;
    const test::MessageRecorder quiet;
    int area = -1;
    int size = 0;
    if (!ESelectHard("Dravik (simulated)", "SWD", 0) || !ESelectPort("USB") || !ESelectDevice(kDevice)
        || !EGetId("FLASH", &area)) {
        return state.SkipWithError("cannot select the device");
    }
    uint8_t* image = EGetImagePtr(area, &size);
    std::fill(image + 0x08000000, image + 0x08000000 + (2 << 20), 0x5A);
    for ([[maybe_unused]] auto iteration : state) {
        if (!EEraseAll(area) || !EProgAll(area)) state.SkipWithError("failed");
    }
    ECloseComm();
}

/// What a started program is, when this benchmark runs itself with "--start=".
enum class Start { EmptyMainWindow, Program };

/// Starts this program again to show just one window; the time until it has shown it and quit, and its peak memory.
void TimeStart(benchmark::State& state, Start what) {
    const Bench bench;  // For the program's probe; the child finds it through the environment.
    const std::string argument = what == Start::Program ? "--start=program" : "--start=empty";
    const std::array<const char*, 3> arguments{"gui_benchmark", argument.c_str(), nullptr};
    long peakKb = 0;
    for ([[maybe_unused]] auto iteration : state) {
        pid_t child = 0;
        int status = 0;
        rusage usage{};
        if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, const_cast<char**>(arguments.data()), environ) != 0
            || wait4(child, &status, 0, &usage) != child || status != 0) {
            return state.SkipWithError("the start failed");
        }
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    state.counters["peak MB"] = static_cast<double>(peakKb) / 1024;
    static long emptyPeakKb = 0;
    if (what == Start::EmptyMainWindow) emptyPeakKb = peakKb;
    constexpr long kMostExtraKb = 40 << 10;
    if (what == Start::Program && emptyPeakKb > 0 && peakKb - emptyPeakKb > kMostExtraKb) {
        state.SkipWithError("the program takes more than 40 MB beyond an empty window");
    }
}

void StartEmptyMainWindow(benchmark::State& state) {
    TimeStart(state, Start::EmptyMainWindow);
}

void StartProgram(benchmark::State& state) {
    TimeStart(state, Start::Program);
}

/// The child of `TimeStart`: one window, shown, then out.
int ShowOneWindow(int argc, char** argv, Start what) {
    QApplication application(argc, argv);
    if (what == Start::EmptyMainWindow) {
        QMainWindow window;
        window.show();
        QCoreApplication::processEvents();
        return 0;
    }
    CSetWorkingDir(test::ProductDir().c_str());
    const test::MessageRecorder quiet;
    const Program program(HardwareChoice{"Dravik (simulated)", "USB", "SWD", "QOR32-410", "", false, {}});
    return program.frame.TabViews().empty() ? 1 : 0;
}

}  // namespace
}  // namespace kelmora::bench

int main(int argc, char** argv) {
    using namespace kelmora::bench;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::string_view(argv[1]).starts_with("--start=")) {
        return ShowOneWindow(argc, argv,
                             std::string_view(argv[1]) == "--start=program" ? Start::Program : Start::EmptyMainWindow);
    }
    const kelmora::test::ScratchHome home;
    QApplication application(argc, argv);
    const kelmora::test::MessageRecorder quiet;

    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"StartEmptyMainWindow", StartEmptyMainWindow},
        {"StartProgram", StartProgram},
        {"PaintEndOf2MB", PaintEndOf2MB},
        {"PaintEndOf4KB", PaintEndOf4KB},
        {"FillWhole2MB", FillWhole2MB},
        {"FailingSearchOf2MB", FailingSearchOf2MB},
        {"ObjcopyFromHex", ObjcopyFromHex},
        {"ProgramInTheWindow", ProgramInTheWindow},
        {"ProgramWithoutAWindow", ProgramWithoutAWindow},
    };
    for (const auto& [name, function] : benchmarks) {
        benchmark::RegisterBenchmark(name, function)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
    const int result = RunAndJudge(argc, argv,
                                   {{"PaintEndOf2MB", 1.5, "PaintEndOf4KB"},
                                    {"FillWhole2MB", 1, "ObjcopyFromHex"},
                                    {"FailingSearchOf2MB", 1, "ObjcopyFromHex"},
                                    {"ProgramInTheWindow", 1.5, "ProgramWithoutAWindow"},
                                    {"StartProgram", 5, "StartEmptyMainWindow"}});
    demo.reset();
    return result;
}
