// A driver with only some of the optional functions.
#include "common/rlink_driver.h"
#include "tests/mendo/layers/scripted_drivers.h"

namespace {

// Null until FollowScript runs. The script belongs to the test and must outlive the last call into
// this driver.
kelmora::test::DriverScript* script = nullptr;

// Notes the call, then returns the next scripted status as the driver's result. With an empty
// queue that is the lasting status, 0 by default.
int Serve(const std::string& call) {
    script->calls.push_back(call);
    return script->NextStatus();
}

}  // namespace

extern "C" RLINK_API void FollowScript(kelmora::test::DriverScript* given) {
    script = given;
}

int RLink_BIVO_OpenConnection(uint32_t controlRegister) {
    return Serve("open " + std::to_string(controlRegister));
}
int RLink_BIVO_CloseConnection() {
    return Serve("close");
}
int RLink_BIVO_GetRLinkInfo(char* serial, char* firmware) {
    // Only the first character is written, with no terminator, so the caller must pass buffers
    // that are already zeroed.
    serial[0] = '7';
    firmware[0] = '3';
    return Serve("info");
}
int RLink_BIVO_Enter() {
    return Serve("enter");
}
int RLink_BIVO_Write(uint32_t, uint32_t length, const uint8_t*) {
    return Serve("write " + std::to_string(length));
}
// Leaves the caller's buffer as it was; only the length is noted.
int RLink_BIVO_Read(uint32_t, uint32_t length, uint8_t*) {
    return Serve("read " + std::to_string(length));
}
int RLink_BIVO_Read_Big(uint32_t, uint32_t length, uint8_t*) {
    return Serve("big " + std::to_string(length));
}
int RLink_BIVO_PollForVal(uint32_t, uint8_t, uint8_t) {
    return Serve("poll");
}
int RLink_BIVO_Start_Buffered_Send_Mode() {
    return Serve("start");
}
int RLink_BIVO_End_Buffered_Send_Mode() {
    return Serve("end");
}
