#include <algorithm>
#include <array>

#include "common/dravik_driver.h"
#include "simulator/dravik/probe.h"

// An open probe lives on the heap behind its handle, since its user may close it after our statics are gone.

namespace {

using kelmora::sim::Bench;
using kelmora::sim::Probe;
using kelmora::sim::ProbeFirmware;

constexpr int kFailure = 0;
constexpr int kVendorItem = 1002;
constexpr int kProductItem = 1003;

/// The older flavour names a probe by an opaque pointer: here, into this array.
std::array<char, 16> devices;

template <typename Body>
int Guarded(Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return kFailure;
    }
}

int ProbeCount() {
    return Guarded(
        [] { return static_cast<int>(std::min<size_t>(Bench().Number("Probes").value_or(1), devices.size())); });
}

bool Exists(int instance) {
    return instance >= 0 && instance < ProbeCount();
}

int InstanceOf(const void* device) {
    const auto found = std::ranges::find_if(devices, [device](const char& entry) { return &entry == device; });
    return static_cast<int>(found - devices.begin());
}

int Enumerate() {
    return Guarded([] {
        const std::string fault = Bench().Text("UsbFault", "");
        if (fault == "permission") return kDravikNoPermission;
        return fault == "enumeration" ? kFailure : kDravikSuccess;
    });
}

int Describe(int instance, int item, void* value, uint32_t size) {
    if (!Exists(instance) || !value || size < 2 || (item != kVendorItem && item != kProductItem)) return kFailure;
    return Guarded([&] {
        const uint16_t id = item == kVendorItem ? ProbeFirmware::kVendorId : ProbeFirmware(Bench()).ProductId();
        kelmora::sim::StoreLittle(static_cast<uint8_t*>(value), 2, id);
        return kDravikSuccess;
    });
}

int Open(int instance, void** handle) {
    if (!handle || !Exists(instance)) return kFailure;
    return Guarded([handle] {
        const std::string fault = Bench().Text("UsbFault", "");
        if (fault == "unsupported") return kDravikNotSupported;
        if (fault == "open") return kFailure;
        *handle = new Probe;
        return kDravikSuccess;
    });
}

int Close(void* handle) {
    delete static_cast<Probe*>(handle);
    return handle ? kDravikSuccess : kFailure;
}

int Send(void* handle, probe_request_t* request) {
    if (!handle || !request) return kFailure;
    return Guarded([=] { return static_cast<Probe*>(handle)->Send(*request) ? kDravikSuccess : kFailure; });
}

}  // namespace

#ifndef DRAVIK_OLD_FLAVOUR_ONLY

int Dravik_Reenumerate(int /*interfaceId*/, int /*clearList*/) {
    return Enumerate();
}

int Dravik_GetNbDevices(int /*interfaceId*/) {
    return ProbeCount();
}

int Dravik_GetDeviceInfo(int /*interfaceId*/, int instance, void* info, uint32_t infoSize) {
    return Describe(instance, kProductItem, info, infoSize);
}

int Dravik_OpenDevice(int /*interfaceId*/, int instance, int /*exclusive*/, void** handle) {
    return Open(instance, handle);
}

int Dravik_CloseDevice(void* handle) {
    return Close(handle);
}

int Dravik_SendCommand(void* handle, probe_request_t* request, uint32_t /*timeoutMs*/) {
    return Send(handle, request);
}

#endif

int ZvMass_Enum_Reenumerate() {
    return Enumerate();
}

int ZvMass_Enum_GetNbDevices() {
    return ProbeCount();
}

int ZvMass_Enum_GetDevice(int instance, void** device) {
    if (!device || !Exists(instance)) return kFailure;
    *device = &devices[instance];
    return kDravikSuccess;
}

int ZvMass_GetDeviceInfo(void* device, int item, void* value, uint32_t size) {
    return Describe(InstanceOf(device), item, value, size);
}

int ZvMass_OpenDevice(void* device, void** handle) {
    return Open(InstanceOf(device), handle);
}

int ZvMass_CloseDevice(void* /*device*/, void* handle) {
    return Close(handle);
}

int ZvMass_SendCommand(void* /*device*/, void* handle, probe_request_t* request, uint32_t /*timeoutMs*/) {
    return Send(handle, request);
}
