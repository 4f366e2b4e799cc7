#include "engine/include/plugin_interface.h"

// A plug-in that does nothing, so that a walk over it costs only what the engine adds.

// clang-format off
#define IDLE(name, parameters) int name parameters { return 1; }
#define IDLE_WALK(before, step, after) \
    IDLE(before, (uint8_t)) IDLE(step, (uint8_t, uint32_t, uint32_t, uint8_t*)) IDLE(after, (uint8_t))

IDLE(HSetHard, (const char*, const char*))
IDLE(HSetDevice, (const char*))
IDLE(HSetPort, (const char*))
IDLE(HSetCpuFreq, (const char*))
IDLE(HSetProtect, (uint8_t, const uint32_t*, int))
IDLE(HSetRomDeviceMode, (int))
IDLE(HSetPreferences, (int, int))
IDLE(HSetProgMode, (int, int))
IDLE(HSetToolID, (int))
IDLE(HGetMemType, (const char*, uint8_t*))
IDLE(HRamExec, (uint8_t*, uint32_t, uint32_t))
IDLE(HApplyPower, ())
IDLE(HRemovePower, ())
IDLE(HInitDevice, ())
IDLE(HEraseAll, ())
IDLE(HCloseComm, ())
IDLE_WALK(HBeforeProg, HProgByte, HAfterProg)
IDLE_WALK(HBeforeVerify, HVerifyByte, HAfterVerify)
IDLE_WALK(HBeforeBlank, HBlankByte, HAfterBlank)
IDLE_WALK(HBeforeRead, HReadByte, HAfterRead)
IDLE_WALK(HBeforeErase, HEraseArea, HAfterErase)
// clang-format on
