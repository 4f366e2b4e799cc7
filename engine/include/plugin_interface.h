/* What a hardware plug-in exports to the engine: all of these functions but the last, which is optional.
 *
 * Results are 1 for success and 0 for failure. The plug-in reports the reason itself, through lumic60.
 *
 * An operation is a walk: HApplyPower; the before step; if that gave 1, one byte step for each mapped address in
 * ascending order, until one gives 0; the after step; HRemovePower. A byte step gets the last address of the whole
 * walk, and a copy of the image's byte that the engine writes back afterwards. */
#pragma once

#include <stdint.h>

#ifndef PLUGIN_API
#define PLUGIN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The kinds of memory area, as HGetMemType gives them for the texts of the key MemType. */
enum MemTypeCode {
    MEM_TYPE_EPROM = 1,
    MEM_TYPE_EEPROM = 2,
    MEM_TYPE_OPB = 4, /* Option bytes. */
    MEM_TYPE_OSD = 6,
    MEM_TYPE_FLASH = 8,
    MEM_TYPE_EEP_PROG_MEM = 10,
    MEM_TYPE_UNSET = 255
};

/* The programming modes of ESetProgMode and HSetProgMode. Codes 2 to 5 carry a value. */
enum ProgModeCode {
    PROG_MODE_ECC_ON = 1,
    PROG_MODE_READ_LOOP = 2,
    PROG_MODE_WRITE_LOOP = 3,
    PROG_MODE_GLB = 4,
    PROG_MODE_HALF = 5,
    PROG_MODE_BYTE = 6,
    PROG_MODE_BLOCK_ERASE = 7,
    PROG_MODE_NO_RESET_AFTER_PROG = 8,
    PROG_MODE_LOAD_OPTION = 9,
    PROG_MODE_EXT_VCG = 10,
    PROG_MODE_COUNT_BITS = 11,
    PROG_MODE_ECC_OFF = 12
};

PLUGIN_API int HSetHard(const char* hardware, const char* protocol);
PLUGIN_API int HSetDevice(const char* device);
PLUGIN_API int HSetPort(const char* port);
PLUGIN_API int HApplyPower(void);
PLUGIN_API int HRemovePower(void);
PLUGIN_API int HInitDevice(void); /* Must exist, but the engine never calls it. */

PLUGIN_API int HBeforeProg(uint8_t memType);
PLUGIN_API int HProgByte(uint8_t memType, uint32_t address, uint32_t lastAddress, uint8_t* byte);
PLUGIN_API int HAfterProg(uint8_t memType);

PLUGIN_API int HBeforeVerify(uint8_t memType);
PLUGIN_API int HVerifyByte(uint8_t memType, uint32_t address, uint32_t lastAddress, uint8_t* byte);
PLUGIN_API int HAfterVerify(uint8_t memType);

PLUGIN_API int HBeforeBlank(uint8_t memType);
PLUGIN_API int HBlankByte(uint8_t memType, uint32_t address, uint32_t lastAddress, uint8_t* byte);
PLUGIN_API int HAfterBlank(uint8_t memType);

PLUGIN_API int HBeforeRead(uint8_t memType);
PLUGIN_API int HReadByte(uint8_t memType, uint32_t address, uint32_t lastAddress, uint8_t* byte);
PLUGIN_API int HAfterRead(uint8_t memType);

PLUGIN_API int HBeforeErase(uint8_t memType);
PLUGIN_API int HEraseAll(void); /* Must exist, but the engine never calls it. */
PLUGIN_API int HEraseArea(uint8_t memType, uint32_t address, uint32_t lastAddress, uint8_t* byte);
PLUGIN_API int HAfterErase(uint8_t memType);

PLUGIN_API int HGetMemType(const char* text, uint8_t* memType);
/* Runs a program in the target's RAM, which reaches from `first` to `last`. */
PLUGIN_API int HRamExec(uint8_t* buffer, uint32_t first, uint32_t last);
PLUGIN_API int HSetCpuFreq(const char* frequency);
PLUGIN_API int HSetProtect(uint8_t count, const uint32_t* addresses, int value);
PLUGIN_API int HSetRomDeviceMode(int mode);
PLUGIN_API int HSetPreferences(int mask, int on);
PLUGIN_API int HCloseComm(void);
PLUGIN_API int HSetProgMode(int code, int value);
PLUGIN_API int HSetToolID(int toolId);

PLUGIN_API int HSetIccSignal(int signal, int level);

#ifdef __cplusplus
}
#endif
