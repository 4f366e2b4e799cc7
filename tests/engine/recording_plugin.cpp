#include "tests/engine/recording_plugin.h"

#include "engine/include/plugin_interface.h"
#include "platform/text.h"

using kelmora::Format;

namespace {

PluginObserver* observer = nullptr;

int Record(const std::string& call) {
    return observer->Called(call.c_str());
}

}  // namespace

extern "C" PLUGIN_API void SetObserver(PluginObserver* newObserver) {
    observer = newObserver;
}

// clang-format off
#define ENTRY(name, parameters, ...) int name parameters { return Record(#name + Format(__VA_ARGS__)); }
#define WALK(before, step, after)                                                                  \
    ENTRY(before, (uint8_t memType), "(%d)", memType)                                              \
    ENTRY(after, (uint8_t memType), "(%d)", memType)                                               \
    int step(uint8_t, uint32_t address, uint32_t lastAddress, uint8_t* byte) {                     \
        return observer->ByteStep(#step, address, lastAddress, *byte);                             \
    }

ENTRY(HSetHard, (const char* hardware, const char* protocol), "(%s, %s)", hardware, protocol)
ENTRY(HSetDevice, (const char* device), "(%s)", device)
ENTRY(HSetPort, (const char* port), "(%s)", port)
ENTRY(HSetCpuFreq, (const char* frequency), "(%s)", frequency)
ENTRY(HSetProtect, (uint8_t count, const uint32_t* addresses, int value), "(%d from %x, %d)", count, count ? *addresses : 0, value)
ENTRY(HSetRomDeviceMode, (int mode), "(%d)", mode)
ENTRY(HSetPreferences, (int mask, int on), "(%d, %d)", mask, on)
ENTRY(HSetProgMode, (int code, int value), "(%d, %d)", code, value)
ENTRY(HSetToolID, (int toolId), "(%d)", toolId)
ENTRY(HApplyPower, (), "()")
ENTRY(HRemovePower, (), "()")
ENTRY(HCloseComm, (), "()")
#ifndef INCOMPLETE
ENTRY(HInitDevice, (), "()")
ENTRY(HEraseAll, (), "()")
#endif
WALK(HBeforeProg, HProgByte, HAfterProg)
WALK(HBeforeVerify, HVerifyByte, HAfterVerify)
WALK(HBeforeBlank, HBlankByte, HAfterBlank)
WALK(HBeforeRead, HReadByte, HAfterRead)
WALK(HBeforeErase, HEraseArea, HAfterErase)
// clang-format on

int HGetMemType(const char* text, uint8_t* memType) {
    *memType = std::string_view(text) == "OSD" ? MEM_TYPE_OSD : MEM_TYPE_FLASH;
    return Record(Format("HGetMemType(%s)", text));
}

int HRamExec(uint8_t* buffer, uint32_t first, uint32_t last) {
    return observer->RamExec(buffer, first, last);
}
