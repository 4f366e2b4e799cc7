#include "engine/demo_hardware_context.h"

#include <utility>

#include "services/include/lumic60.h"

namespace kelmora::engine {
namespace {

bool warningPending = false;

int ApplyPower() {
    warningPending = true;
    return 1;
}

int NoAction(uint8_t /*memType*/, uint32_t /*address*/, uint32_t /*lastAddress*/, uint8_t* /*byte*/) {
    if (std::exchange(warningPending, false)) {
        LDisplayWarning(" Warning ! Demo mode activated, no action performed on device !");
    }
    return 1;
}

int GetMemType(const char* /*text*/, uint8_t* memType) {
    *memType = MEM_TYPE_EPROM;
    return 1;
}

// What is not named here fails, as RAM execution does, or has no result that anybody reads.
constexpr PluginEntryTable kDemoEntries{
    .HSetHard = Always<1>,
    .HSetDevice = Always<1>,
    .HSetPort = Always<1>,
    .HApplyPower = ApplyPower,
    .HBeforeProg = Always<1>,
    .HProgByte = NoAction,
    .HAfterProg = Always<1>,
    .HBeforeVerify = Always<1>,
    .HVerifyByte = NoAction,
    .HAfterVerify = Always<1>,
    .HBeforeBlank = Always<1>,
    .HBlankByte = NoAction,
    .HAfterBlank = Always<1>,
    .HBeforeRead = Always<1>,
    .HReadByte = NoAction,
    .HAfterRead = Always<1>,
    .HBeforeErase = Always<1>,
    .HEraseArea = NoAction,
    .HAfterErase = Always<1>,
    .HGetMemType = GetMemType,
    .HSetCpuFreq = Always<1>,
    .HSetPreferences = Always<1>,
    .HCloseComm = Always<1>,
    .HSetIccSignal = Always<1>,
};

}  // namespace

DemoHardwareContext::DemoHardwareContext() {
    plugin_ = kDemoEntries;
}

void DemoHardwareContext::ReleaseHardware() {
    HardwareContext::ReleaseHardware();
    plugin_ = kDemoEntries;
}

}  // namespace kelmora::engine
