/* tessik60: the programming engine.
 *
 * Select the hardware, the port and the device, in that order; find an area by its name; then load a file into its
 * image and run operations on it. Results are 1 for success and 0 for failure, whose reason goes to the receivers
 * registered with lumic60. Addresses are inclusive. All calls come from one thread. */
#pragma once

#include <stdint.h>

#ifndef TESSIK_API
#define TESSIK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Selection. With `demo` nonzero no plug-in is loaded, and operations succeed without doing anything. */
TESSIK_API int ESelectHard(const char* hardware, const char* protocol, int demo);
TESSIK_API int ESelectPort(const char* port);
TESSIK_API int ESelectCpuFreq(const char* frequency);
TESSIK_API int ESelectDevice(const char* device);
TESSIK_API int ECloseComm(void);

/* Settings for the plug-in. The last two may be made at any time, and take effect at the next device selection. */
TESSIK_API int ESetProtection(const char* name, int value);
TESSIK_API int ESetPreferences(int mask, int on);
TESSIK_API int ESetIccSignal(int signal, int level);
TESSIK_API int ESetToolID(int toolId);
TESSIK_API int ESetRomDeviceMode(int mode);
TESSIK_API int ESetProgMode(int code, int value);

/* Areas. The byte of address A is at index A from the image pointer, which is valid until the next hardware or
 * device selection. A new image's content is undefined: fill it with the area's blank value. */
TESSIK_API int EGetId(const char* areaName, int* area);
TESSIK_API uint8_t* EGetImagePtr(int area, int* size);

/* Program files. `fileChecksum` is -1 until a file has been loaded. */
TESSIK_API int ELoadFile(const char* path, int area);
TESSIK_API int ESaveFile(const char* path, int area);
TESSIK_API int ECheckSum(int area, int* fileChecksum, int* imageSum);

/* Runs a file in target RAM; `devicePrefix` is "DEVICE.<device>.Tessik". Nocheck is the span check of that load. */
TESSIK_API int ELoadFileExec(const char* path, const char* devicePrefix);
TESSIK_API int Nocheck(uint32_t first, uint32_t last);

/* Operations on a whole area. */
TESSIK_API int EProgAll(int area);
TESSIK_API int EAllRead(int area);
TESSIK_API int EVerifyAll(int area);
TESSIK_API int EBlankAll(int area);
TESSIK_API int EEraseAll(int area);

/* Operations on the mapped addresses of a range. */
TESSIK_API int EProgArea(int area, uint32_t first, uint32_t last);
TESSIK_API int EReadArea(int area, uint32_t first, uint32_t last);
TESSIK_API int EVerifyArea(int area, uint32_t first, uint32_t last);
TESSIK_API int EBlankArea(int area, uint32_t first, uint32_t last);
TESSIK_API int EEraseArea(int area, uint32_t first, uint32_t last);

#ifdef __cplusplus
}
#endif
