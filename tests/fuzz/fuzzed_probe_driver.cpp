#include <span>

#include "common/dravik_driver.h"
#include "platform/library.h"
#include "tests/fuzz/fuzzed_probe.h"

// Everything is the bench's probe, through the bench's own driver; only the answers pass through the edits.

namespace {

constexpr int kFailure = 0;
constexpr size_t kEditSize = 3;

/// The edits still to come, and the commands to pass over before the next.
std::span<const uint8_t> edits;
unsigned passOver = 0;

/// Whether the transfer goes through, after the edit that falls on it.
bool Edit(probe_request_t* request) {
    if (edits.size() < kEditSize || passOver-- != 0) return true;
    const uint8_t offset = edits[1];
    const uint8_t value = edits[2];
    edits = edits.subspan(kEditSize);
    if (!edits.empty()) passOver = edits[0];

    const bool answered = request->direction == probe_request_t::kFromProbe && request->data && request->dataLength;
    if (value == 0 || !answered) return false;
    static_cast<uint8_t*>(request->data)[offset % request->dataLength] ^= value;
    return true;
}

const kelmora::platform::Library& Bench() {
    static const kelmora::platform::Library driver(KELMORA_BENCH_DRIVER);
    return driver;
}

/// Calls the bench's driver's function of the same name.
template <typename Function, typename... Arguments>
int Forward(const char* name, Arguments... arguments) {
    Function* function = Bench().Find<Function>(name);
    return function ? function(arguments...) : kFailure;
}

}  // namespace

void FuzzedProbeEdits(const uint8_t* given, size_t size) {
    edits = given ? std::span(given, size) : std::span<const uint8_t>();
    if (!edits.empty()) passOver = edits[0];
}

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
