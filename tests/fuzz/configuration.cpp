// The configuration files, as an engine in demo mode selects hardware and a device from them. The input is TOOLS.CNF,
// a line "%%", then DBCFILE.CNF; the names selected are the first ones that the files list.

#include "services/configuration.h"
#include "engine/include/tessik60.h"
#include "platform/text.h"
#include "services/include/gostra60.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/scratch.h"

namespace {

using namespace kelmora;

// Walking a larger area byte by byte would only make the fuzzer slow.
constexpr int kLargestWalkedImage = 0x10000;

std::string First(const char* file, const std::string& section) {
    const auto names = config::List(file, section, 4096);
    return names && !names->empty() ? names->front() : "";
}

void TouchAreas(const std::string& device) {
    const auto areas = config::List(config::kDeviceFile, "DEVICE." + device + ".Tessik.Tab", 4096);
    if (!areas) return;
    for (const std::string& name : *areas) {
        int area = -1;
        if (!EGetId(name.c_str(), &area)) continue;
        int size = 0;
        uint8_t* image = EGetImagePtr(area, &size);
        if (!image || size <= 0 || size > kLargestWalkedImage) continue;
        // Each walk reads and writes the image at every mapped address, which must all lie inside it.
        EBlankAll(area);
        EProgAll(area);
        EVerifyArea(area, 0, 0xFFFFFFFF);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const test::ScratchFolder folder;
    static const int ready = [] {
        fuzz::SilenceMessages();
        return CSetWorkingDir(platform::PathToText(folder.Folder()).c_str());
    }();
    static_cast<void>(ready);

    const auto files = fuzz::Split(fuzz::Text(data, size), "\n%%\n", 2);
    folder.Write(config::kToolsFile, files[0]);
    folder.Write(config::kDeviceFile, files[1]);

    const std::string hardware = First(config::kToolsFile, "TOOLS.PROGRAMER");
    const std::string protocol = First(config::kToolsFile, "TOOLS.PROGRAMER." + hardware + ".PROTOCOLLIST");
    const std::string device = First(config::kDeviceFile, "DEVICE");
    if (ESelectHard(hardware.c_str(), protocol.c_str(), 1) && ESelectDevice(device.c_str())) TouchAreas(device);
    return 0;
}
