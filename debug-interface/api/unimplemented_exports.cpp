#include "debug-interface/errors/mendo_error.h"
#include "debug-interface/errors/trace.h"
#include "debug-interface/include/mendo.h"

// The part of the debugger's interface that a single-wire target has no use for.

using namespace kelmora::mendo;

namespace {

di_severity_t NotImplemented() {
    Fail(Error::NotImplemented);
    return mendoGetErrorReturn();
}

}  // namespace

// clang-format off
di_severity_t MENDO_CALL DiCommGetAcceptableSettings(uint32_t, uint32_t, uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiCoverageGetInfo(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiCoverageSwitchOn(uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiCpuCurrent(uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiCpuSelect(uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiDirectAddMenuItem(uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiExecContinueBackground() { return NotImplemented(); }
di_severity_t MENDO_CALL DiExecContinueUntil(uint32_t, uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiMendoSynchronize(uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiMeeConnect(uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiMeeDisconnect(uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiMeeEnumExecEnv(uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiMeeGetFeatures(uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiMeeInitIO(uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiMeeSelect(uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiMemoryGetCpuMap(uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiMemorySetCpuMap(uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiMemorySetMap(uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiProcess(uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiProfileGetInfo(uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiProfilingSwitchOn(uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiRegisterClassCreate(uint32_t, uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiRegisterClassDelete(uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiRegisterClassRead(uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiRegisterClassWrite(uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiStateClose(uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiStateOpen(uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiStateRestore(uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiStateSave(uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiTraceGetInstructions(uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiTraceGetNrOfNewFrames(uint32_t, uint32_t, uint32_t) { return NotImplemented(); }
di_severity_t MENDO_CALL DiTracePrintRawInfo(uint32_t, uint32_t, uint32_t) { return NotImplemented(); }
// clang-format on

di_severity_t MENDO_CALL DiMendoInitMemorySpaceMap(uint32_t, uint32_t) {
    mendoTrace("%s", "");
    mendoTrace("DiMendoInitMemorySpaceMap");
    return NotImplemented();
}

di_severity_t MENDO_CALL DiTraceSwitchOn(uint32_t) {
    return DI_NOT_IMPLEMENTED;
}
