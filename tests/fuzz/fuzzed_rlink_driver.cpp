/*
 * Exports the RLink driver's functions by handing each call, under its own name, to the bench
 * driver and then passing most results through the current edits. An edit can turn a call that
 * went through into a failure, and for a call that brings back memory or the reset state it is
 * also given those bytes. Closing the connection and fetching the last error's text return the
 * bench's result as it is.
 */
#include "common/rlink_driver.h"
#include "tests/fuzz/answer_edits.h"
#include "tests/fuzz/bench_driver.h"

// Everything is the bench's RLink probe, through the bench's own driver; only what comes back passes the edits.

namespace {

using kelmora::fuzz::Forward;

constexpr int kTransferFailed = 1;

/// The driver's result, after the edit that falls on a call that went through; `answer` is what it brought back.
int Edit(int result, uint8_t* answer = nullptr, uint32_t length = 0) {
    // A call that failed takes no edit, and its own error code reaches the caller unchanged.
    if (result != 0) return result;
    // Without a buffer the length is forced to 0, so the edits get an empty range and not a null
    // pointer with a length. When Apply() returns false, a call that went through is reported as
    // 1.
    return kelmora::fuzz::Edits().Apply({answer, answer ? length : 0}) ? 0 : kTransferFailed;
}

}  // namespace

int RLink_BIVO_OpenConnection(uint32_t controlRegister) {
    // __func__ is the plain function name, so the name passed on and the type that decltype takes
    // must both be this function's; keep them in step when copying a wrapper.
    return Edit(Forward<decltype(RLink_BIVO_OpenConnection)>(__func__, controlRegister));
}

int RLink_BIVO_CloseConnection() {
    return Forward<decltype(RLink_BIVO_CloseConnection)>(__func__);
}

int RLink_BIVO_GetRLinkInfo(char* serial, char* firmware) {
    // Only the result can be edited here. The two texts come without a length, so they are not
    // offered as an answer.
    return Edit(Forward<decltype(RLink_BIVO_GetRLinkInfo)>(__func__, serial, firmware));
}

int RLink_BIVO_GetLastError(char* text) {
    return Forward<decltype(RLink_BIVO_GetLastError)>(__func__, text);
}

int RLink_BIVO_TieResetLow() {
    return Edit(Forward<decltype(RLink_BIVO_TieResetLow)>(__func__));
}

int RLink_BIVO_ReleaseReset() {
    return Edit(Forward<decltype(RLink_BIVO_ReleaseReset)>(__func__));
}

int RLink_BIVO_SelectMode(int highSpeed) {
    return Edit(Forward<decltype(RLink_BIVO_SelectMode)>(__func__, highSpeed));
}

int RLink_BIVO_Enter() {
    return Edit(Forward<decltype(RLink_BIVO_Enter)>(__func__));
}

int RLink_BIVO_Com_Reset() {
    return Edit(Forward<decltype(RLink_BIVO_Com_Reset)>(__func__));
}

int RLink_BIVO_Ping() {
    return Edit(Forward<decltype(RLink_BIVO_Ping)>(__func__));
}

int RLink_BIVO_Reset() {
    return Edit(Forward<decltype(RLink_BIVO_Reset)>(__func__));
}

int RLink_BIVO_Write(uint32_t address, uint32_t length, const uint8_t* data) {
    return Edit(Forward<decltype(RLink_BIVO_Write)>(__func__, address, length, data));
}

int RLink_BIVO_Read(uint32_t address, uint32_t length, uint8_t* data) {
    // The forwarded call is an argument of Edit(), so it has filled `data` before Edit() looks at
    // it. A read of 16 bytes that went through offers 16 bytes to the edits.
    return Edit(Forward<decltype(RLink_BIVO_Read)>(__func__, address, length, data), data, length);
}

int RLink_BIVO_Read_Big(uint32_t address, uint32_t length, uint8_t* data) {
    return Edit(Forward<decltype(RLink_BIVO_Read_Big)>(__func__, address, length, data), data, length);
}

int RLink_BIVO_PollForVal(uint32_t address, uint8_t value, uint8_t mask) {
    return Edit(Forward<decltype(RLink_BIVO_PollForVal)>(__func__, address, value, mask));
}

int RLink_BIVO_GetResetState(uint8_t* state) {
    // The state is a single byte, hence the length of 1.
    return Edit(Forward<decltype(RLink_BIVO_GetResetState)>(__func__, state), state, 1);
}

int RLink_BIVO_Start_Buffered_Send_Mode() {
    return Edit(Forward<decltype(RLink_BIVO_Start_Buffered_Send_Mode)>(__func__));
}

int RLink_BIVO_End_Buffered_Send_Mode() {
    return Edit(Forward<decltype(RLink_BIVO_End_Buffered_Send_Mode)>(__func__));
}
