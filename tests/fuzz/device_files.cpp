// The device files, as the JTAG/SWD plug-in reads a device from them when the engine selects it, and then a short
// job on that description against the bench's chip. The input is DBCFILE.CNF, a line "%%", then CUSTOM.CNF; the tool
// file is the product's own, and the device is the first that the device file lists.

#include <filesystem>

#include "engine/include/tessik60.h"
#include "platform/text.h"
#include "services/configuration.h"
#include "services/include/gostra60.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

namespace {

using namespace kelmora;

struct Setting {
    Setting() {
        fuzz::SilenceMessages();
        std::filesystem::copy_file(test::ProductDir() / config::kToolsFile, folder / config::kToolsFile);
        CSetWorkingDir(platform::PathToText(folder.Folder()).c_str());
    }

    const test::ScratchFolder folder;
    const test::PolledClock clock;
    const test::ScriptedUser user;
};

/// A little of the first area, as a user's first job on a new device would touch it.
void RunJob(const std::string& device) {
    const auto areas = config::List(config::kDeviceFile, "DEVICE." + device + ".Tessik.Tab", 4096);
    int area = -1;
    if (!areas || areas->empty() || !EGetId(areas->front().c_str(), &area)) return;
    const auto map = config::Section(config::kDeviceFile, "DEVICE." + device + ".Tessik.Tab." + areas->front() + ".Map",
                                     config::kLongestMap);
    const auto range = map && !map->empty() ? config::ParseMapLine(map->front()) : std::nullopt;
    if (!range) return;
    const uint32_t last = range->last - range->first < 16 ? range->last : range->first + 15;
    EReadArea(area, range->first, last);
    if (EEraseArea(area, range->first, last)) EProgArea(area, range->first, last);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Setting setting;
    const auto files = fuzz::Split(fuzz::Text(data, size), "\n%%\n", 2);
    setting.folder.Write(config::kDeviceFile, files[0]);
    setting.folder.Write(config::kCustomFile, files[1]);

    const test::TestBench bench;
    const auto devices = config::List(config::kDeviceFile, "DEVICE", 4096);
    const std::string device = devices && !devices->empty() ? devices->front() : "";
    if (ESelectHard("Dravik (simulated)", "SWD", 0) && ESelectPort("USB") && ESelectDevice(device.c_str())) {
        RunJob(device);
    }
    ECloseComm();
    return 0;
}
