#include "common/dravik_driver.h"
#include "tests/fuzz/answer_edits.h"
#include "tests/fuzz/bench_driver.h"

// Everything is the bench's probe, through the bench's own driver; only the answers pass through the edits.

namespace {

constexpr int kFailure = 0;

using kelmora::fuzz::Forward;

/// Whether the transfer goes through, after the edit that falls on it.
bool Edit(probe_request_t* request) {
    const bool answered = request->direction == probe_request_t::kFromProbe && request->data;
    return kelmora::fuzz::Edits().Apply({static_cast<uint8_t*>(request->data), answered ? request->dataLength : 0});
}

}  // namespace

int Dravik_Reenumerate(int interfaceId, int clearList) {
    return Forward<decltype(Dravik_Reenumerate)>(__func__, interfaceId, clearList);
}

int Dravik_GetNbDevices(int interfaceId) {
    return Forward<decltype(Dravik_GetNbDevices)>(__func__, interfaceId);
}

int Dravik_GetDeviceInfo(int interfaceId, int instance, void* info, uint32_t infoSize) {
    return Forward<decltype(Dravik_GetDeviceInfo)>(__func__, interfaceId, instance, info, infoSize);
}

int Dravik_OpenDevice(int interfaceId, int instance, int exclusive, void** handle) {
    return Forward<decltype(Dravik_OpenDevice)>(__func__, interfaceId, instance, exclusive, handle);
}

int Dravik_CloseDevice(void* handle) {
    return Forward<decltype(Dravik_CloseDevice)>(__func__, handle);
}

int Dravik_SendCommand(void* handle, probe_request_t* request, uint32_t timeoutMs) {
    const int result = Forward<decltype(Dravik_SendCommand)>(__func__, handle, request, timeoutMs);
    return result == kDravikSuccess && request && !Edit(request) ? kFailure : result;
}

int ZvMass_Enum_Reenumerate() {
    return Forward<decltype(ZvMass_Enum_Reenumerate)>(__func__);
}

int ZvMass_Enum_GetNbDevices() {
    return Forward<decltype(ZvMass_Enum_GetNbDevices)>(__func__);
}

int ZvMass_Enum_GetDevice(int instance, void** device) {
    return Forward<decltype(ZvMass_Enum_GetDevice)>(__func__, instance, device);
}

int ZvMass_GetDeviceInfo(void* device, int item, void* value, uint32_t size) {
    return Forward<decltype(ZvMass_GetDeviceInfo)>(__func__, device, item, value, size);
}

int ZvMass_OpenDevice(void* device, void** handle) {
    return Forward<decltype(ZvMass_OpenDevice)>(__func__, device, handle);
}

int ZvMass_CloseDevice(void* device, void* handle) {
    return Forward<decltype(ZvMass_CloseDevice)>(__func__, device, handle);
}

int ZvMass_SendCommand(void* device, void* handle, probe_request_t* request, uint32_t timeoutMs) {
    const int result = Forward<decltype(ZvMass_SendCommand)>(__func__, device, handle, request, timeoutMs);
    return result == kDravikSuccess && request && !Edit(request) ? kFailure : result;
}
