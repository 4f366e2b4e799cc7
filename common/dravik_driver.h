#pragma once

#include <cstddef>
#include <cstdint>

// The interface of the Dravik probe's driver library. The product binds these functions by name at run time.

#ifndef DRAVIK_API
#define DRAVIK_API
#endif

inline constexpr char kDravikDriverName[] = "DravikUSBDriver.dll";

inline constexpr int kDravikSuccess = 1;
inline constexpr int kDravikNotSupported = 4180;
inline constexpr int kDravikNoPermission = 4181;

inline constexpr uint32_t kDravikTimeoutMs = 5000;

/// One command with its data phase. Multi-byte parameters are little-endian in JTAG/SWD commands and big-endian in
/// single-wire commands.
#pragma pack(push, 1)
struct probe_request_t {
    static constexpr uint8_t kToProbe = 0;
    static constexpr uint8_t kFromProbe = 1;  ///< Also for a command without a data phase.

    uint8_t cdbLength = 10;
    uint8_t cdb[16] = {};
    uint8_t direction = kFromProbe;
    void* data = nullptr;
    uint32_t dataLength = 0;
    uint8_t senseLength = 14;
    uint8_t reserved[16] = {};
};
#pragma pack(pop)

// 43 bytes where a pointer has four.
static_assert(sizeof(probe_request_t) == 39 + sizeof(void*));
static_assert(offsetof(probe_request_t, cdb) == 1 && offsetof(probe_request_t, direction) == 17);
static_assert(offsetof(probe_request_t, data) == 18 && offsetof(probe_request_t, dataLength) == 18 + sizeof(void*));
static_assert(offsetof(probe_request_t, senseLength) == 22 + sizeof(void*));
static_assert(offsetof(probe_request_t, reserved) == 23 + sizeof(void*));
static_assert(sizeof(void*) != 4 || sizeof(probe_request_t) == 43);

extern "C" {

// The newer flavour.
DRAVIK_API int Dravik_Reenumerate(int interfaceId, int clearList);
DRAVIK_API int Dravik_GetNbDevices(int interfaceId);
DRAVIK_API int Dravik_GetDeviceInfo(int interfaceId, int instance, void* info, uint32_t infoSize);
DRAVIK_API int Dravik_OpenDevice(int interfaceId, int instance, int exclusive, void** handle);
DRAVIK_API int Dravik_CloseDevice(void* handle);
DRAVIK_API int Dravik_SendCommand(void* handle, probe_request_t* request, uint32_t timeoutMs);

// The older flavour.
DRAVIK_API int ZvMass_Enum_Reenumerate();
DRAVIK_API int ZvMass_Enum_GetNbDevices();
DRAVIK_API int ZvMass_Enum_GetDevice(int instance, void** device);
DRAVIK_API int ZvMass_GetDeviceInfo(void* device, int item, void* value, uint32_t size);
DRAVIK_API int ZvMass_OpenDevice(void* device, void** handle);
DRAVIK_API int ZvMass_CloseDevice(void* device, void* handle);
DRAVIK_API int ZvMass_SendCommand(void* device, void* handle, probe_request_t* request, uint32_t timeoutMs);
}
