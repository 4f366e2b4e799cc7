/* Mendo: debugs a single-wire (Bivo) chip on behalf of a debugger.
 *
 * Call DiMendoOpen, DiMendoInitIO, DiMendoSetConfig and DiMendoInitRegisterMap, in that order; then work; then call
 * DiMendoClose. After any result but DI_OK, DiErrorGetMessage gives the reason. All calls come from one thread.
 * The library frees nothing of the caller's, and hands out nothing that the caller must free.
 *
 * On 32-bit Windows the exports remove their arguments and the callbacks do not, and the records have the layouts that
 * are asserted at the end of this file. Elsewhere the pointers in them have their natural width. */
#ifndef MENDO_H
#define MENDO_H

#include <stddef.h>
#include <stdint.h>

#ifndef MENDO_API
#define MENDO_API
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define MENDO_CALL __stdcall
#define MENDO_CALLBACK __cdecl
#else
#define MENDO_CALL
#define MENDO_CALLBACK
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum { DI_INTERFACE_VERSION = 0x126 };

/* ---- Results ---- */

/* The severity of the error that a call has left behind. */
typedef int32_t di_severity_t;
enum { DI_OK = 0, DI_BAD_PARAMETER = 2, DI_NOT_IMPLEMENTED = 4, DI_FAILED = 5, DI_CANCELLED = 6, DI_FATAL = 7 };

/* ---- Addresses and values ---- */

typedef struct di_addr_t {
    uint32_t w0; /* Ignored, and never written. */
    uint32_t w1; /* Ignored; written as 0. */
    uint32_t w2; /* The address, most significant byte first in memory. */
} di_addr_t;

typedef struct di_value_t {
    uint8_t bytes[8];  /* Most significant first: a memory byte is bytes[7], a register is bytes[4] to bytes[7]. */
    uint32_t reserved; /* Ignored; written as 0. */
} di_value_t;

static inline uint32_t di_load_big_endian(const uint8_t* bytes) {
    return (uint32_t)bytes[0] << 24 | (uint32_t)bytes[1] << 16 | (uint32_t)bytes[2] << 8 | bytes[3];
}

static inline void di_store_big_endian(uint8_t* bytes, uint32_t number) {
    bytes[0] = (uint8_t)(number >> 24);
    bytes[1] = (uint8_t)(number >> 16);
    bytes[2] = (uint8_t)(number >> 8);
    bytes[3] = (uint8_t)number;
}

static inline di_addr_t di_make_addr(uint32_t linear) {
    di_addr_t address = {0, 0, 0};
    di_store_big_endian((uint8_t*)&address.w2, linear);
    return address;
}

static inline uint32_t di_addr_linear(di_addr_t address) {
    return di_load_big_endian((const uint8_t*)&address.w2);
}

static inline di_value_t di_make_value(uint32_t number) {
    di_value_t value = {{0}, 0};
    di_store_big_endian(value.bytes + 4, number);
    return value;
}

static inline uint32_t di_value_number(di_value_t value) {
    return di_load_big_endian(value.bytes + 4);
}

/* ---- Records ---- */

/* A `fixed` field always gets the same value and an `unused` one is never written; both are named for their offset on
 * 32-bit Windows. The texts are valid until the next DiMendoGetFeatures, the MCU list for the life of the library. */
typedef struct di_features_t {
    const char* name;
    const char* version;
    uint32_t interfaceVersion;
    const char* const* mcuNames; /* "No Mcu" first, a null pointer last. */
    uint32_t mcuCount;           /* "No Mcu" included. */
    uint32_t fixed14;
    uint8_t fixed18[2];
    uint8_t unused1A[2];
    uint32_t fixed1C[2];
    uint8_t fixed24[2];
    uint8_t unused26[2];
    uint32_t fixed28[3];
    uint8_t unused34[16];
    uint32_t fixed44;
    uint8_t unused48[16];
    uint8_t fixed58;
    uint8_t unused59[3];
    uint32_t fixed5C;
    uint8_t fixed60;
    uint8_t hardwareStep;
    uint8_t fixed62[2];
    int32_t writeable; /* -1 when the MCU has a writeable area, else 0. */
    uint32_t fixed68;
    uint8_t fixed6C[10];
    uint8_t unused76[2];
    uint32_t fixed78[3];
    uint8_t fixed84[4];
    uint32_t fixed88[2];
    uint32_t hardwareBreakpoints;
    uint8_t fixed94;
    uint8_t unused95[3];
    const char* configuration; /* "McuCore=... McuName=... ResetVector=0x..." */
} di_features_t;

enum { DI_ACCESS_READ_ONLY = 2, DI_ACCESS_READ_WRITE = 6 };

typedef struct di_mem_area_t {
    di_addr_t start;
    uint32_t size;
    const char* name; /* Valid while the MCU stays selected. */
    uint32_t access;
} di_mem_area_t;

typedef struct di_mem_map_t {
    uint32_t count;       /* Written, never read: */
    di_mem_area_t* areas; /* the caller provides room for every area of the MCU. */
} di_mem_map_t;

/* The registers are PC, CC, A, Y, X, SP, SP_OVERFLOW and SP_UNDERFLOW, with the ids 0 to 7 until others are bound. */
typedef struct di_reg_map_entry_t {
    const char* name;
    uint32_t id;
    uint8_t known; /* Written: whether the library has a register of that name. */
} di_reg_map_entry_t;

enum { DI_BREAKPOINT_EXECUTION = 1 };

typedef struct di_bkpt_t {
    uint32_t id;
    uint32_t type; /* This and the rest repeat the arguments of DiBreakpointSet. */
    di_addr_t address;
    uint32_t words[3];
} di_bkpt_t;

enum {
    DI_CAUSE_NONE = 0, /* The core runs; or, with the text "no_access", it is halted. */
    DI_CAUSE_STEP = 1,
    DI_CAUSE_BREAKPOINT = 4,
    DI_CAUSE_USER_STOP = 128,
    DI_CAUSE_OTHER = 512
};

typedef struct di_exec_status_t {
    uint32_t cause;
    int32_t breakpointId; /* Written when a comparator has stopped the core; -1 when no breakpoint owns it. */
    const char* text;     /* Null, or valid until the next DiExecGetStatus. */
} di_exec_status_t;

enum { DI_DOWNLOAD_BEGIN = 0, DI_DOWNLOAD_DATA = 1, DI_DOWNLOAD_END = 2, DI_DOWNLOAD_ABORT = 3 };
enum { DI_FORMAT_BINARY = 128 };

/* ---- Callbacks ---- */

/* Called again and again during long work. It may call DiMendoCancel. */
typedef void(MENDO_CALLBACK* di_poll_callback_t)(void);

/* After the type come, for
 *   DI_EVENT_PROGRESS:          int step, int32_t* code (set it to 0); then, but for DI_PROGRESS_STOP, uint32_t amount
 *                               (first the total, later what is done) and const char* text;
 *   DI_EVENT_EXTERN_BREAKPOINT: int action, void* null, di_extern_bkpt_t, const char* text, uint32_t 0, int32_t*
 * result. The types 512, 0x4000 and 0x8000 are accepted and never called. */
typedef void(MENDO_CALLBACK* di_event_callback_t)(uint32_t type, ...);

enum { DI_EVENT_EXTERN_BREAKPOINT = 8, DI_EVENT_PROGRESS = 0x2000 };
enum { DI_PROGRESS_START = 0, DI_PROGRESS_UPDATE = 1, DI_PROGRESS_STOP = 2 };
enum { DI_COMPARATOR_TAKEN = 0, DI_COMPARATOR_FREED = 1 }; /* By a direct command. */

typedef struct di_extern_bkpt_t {
    uint32_t type;     /* 128 */
    uint32_t words[6]; /* 0 */
} di_extern_bkpt_t;

/* ---- The session ---- */

/* The debugger's versions must span DI_INTERFACE_VERSION. Options: -dravik3 or -rlink (else the emulator), -hotplug,
 * -keepBivo, -allmcu, -mcuname <name>, -SignalTap, and -SPY1, -SPY2 or -SPY3 <file>. */
MENDO_API di_severity_t MENDO_CALL DiMendoOpen(uint32_t upperVersion, uint32_t lowerVersion, int32_t argc,
                                               const char* const* argv, di_poll_callback_t poll);
MENDO_API di_severity_t MENDO_CALL DiMendoInitIO(const void* ignored);
MENDO_API di_severity_t MENDO_CALL DiMendoSetConfig(const char* mcuName);
MENDO_API di_severity_t MENDO_CALL DiMendoInitRegisterMap(int32_t count, di_reg_map_entry_t* entries,
                                                          const void* ignored);
MENDO_API di_severity_t MENDO_CALL DiMendoClose(uint32_t ignored);

/* These work at any time. DiErrorGetMessage clears the error; its text is null for none, and valid until the next. */
MENDO_API di_severity_t MENDO_CALL DiMendoVersion(int32_t* version);
MENDO_API di_severity_t MENDO_CALL DiMendoGetFeatures(di_features_t* features);
MENDO_API di_severity_t MENDO_CALL DiMendoAddCallback(uint32_t type, di_event_callback_t callback);
MENDO_API di_severity_t MENDO_CALL DiMendoCancel(void);
MENDO_API di_severity_t MENDO_CALL DiErrorGetMessage(const char** text);

/* ---- Memory and registers ---- */

/* Writes to flash program and verify it. */
MENDO_API di_severity_t MENDO_CALL DiMemoryGetMap(di_mem_map_t* map);
MENDO_API di_severity_t MENDO_CALL DiMemoryRead(di_addr_t address, di_value_t* values, uint32_t count);
MENDO_API di_severity_t MENDO_CALL DiMemoryWrite(di_addr_t address, const di_value_t* values, uint32_t count);
MENDO_API di_severity_t MENDO_CALL DiMemoryDownload(uint32_t ignored, uint32_t phase, uint32_t format, uint32_t size,
                                                    di_addr_t address, const void* data);

/* Registers are read from the chip when it stops, and written to it when it runs again. */
MENDO_API di_severity_t MENDO_CALL DiRegisterRead(uint32_t id, di_value_t* value);
MENDO_API di_severity_t MENDO_CALL DiRegisterWrite(uint32_t id, di_value_t value);

/* ---- Breakpoints and run control ---- */

MENDO_API di_severity_t MENDO_CALL DiBreakpointSet(di_bkpt_t* record, uint32_t type, di_addr_t address, uint32_t w1,
                                                   uint32_t w2, uint32_t w3);
MENDO_API di_severity_t MENDO_CALL DiBreakpointClear(uint32_t id);
MENDO_API di_severity_t MENDO_CALL DiBreakpointClearAll(void);

/* After a continue, a step or a stop, poll DiExecGetStatus until it gives a cause. */
MENDO_API di_severity_t MENDO_CALL DiExecResetChild(void);
MENDO_API di_severity_t MENDO_CALL DiExecContinue(void);
MENDO_API di_severity_t MENDO_CALL DiExecSingleStep(uint32_t count); /* Only 1. */
MENDO_API di_severity_t MENDO_CALL DiExecStop(void);
MENDO_API di_severity_t MENDO_CALL DiExecGetStatus(di_exec_status_t* status);

/* ---- Direct commands ("help" lists them) ---- */

/* Read the answer, which ends with a zero byte, in pieces until the length is 0. */
MENDO_API di_severity_t MENDO_CALL DiDirectCommand(const char* command, uint32_t asynchronous);
MENDO_API di_severity_t MENDO_CALL DiDirectReadNoWait(uint32_t maximum, char* buffer, uint32_t* length);

/* ---- The bare link: no memory map, no bookkeeping. Results are 0 for success and 1 for failure. ---- */

/* Modes: 0 entry, 1 chip reset, 2 communication reset, 3 reset pin low, 4 reset pin released, 5 entry with test mode,
 * 6 leave test mode, 7 entry without reset. */
MENDO_API int32_t MENDO_CALL BivoApi_Reset(int32_t mode);
MENDO_API int32_t MENDO_CALL BivoApi_SetHostSpeedMode(int32_t mode); /* 0 low, 1 high. */
MENDO_API int32_t MENDO_CALL BivoApi_MemoryRead(uint32_t address, uint8_t* buffer, uint32_t length);
MENDO_API int32_t MENDO_CALL BivoApi_MemoryWrite(uint32_t address, const uint8_t* buffer, uint32_t length);

/* ---- Not implemented: these ignore their arguments and return DI_NOT_IMPLEMENTED. ---- */

MENDO_API di_severity_t MENDO_CALL DiCommGetAcceptableSettings(uint32_t, uint32_t, uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiCoverageGetInfo(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiCoverageSwitchOn(uint32_t);
MENDO_API di_severity_t MENDO_CALL DiCpuCurrent(uint32_t);
MENDO_API di_severity_t MENDO_CALL DiCpuSelect(uint32_t);
MENDO_API di_severity_t MENDO_CALL DiDirectAddMenuItem(uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiExecContinueBackground(void);
MENDO_API di_severity_t MENDO_CALL DiExecContinueUntil(uint32_t, uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiMendoInitMemorySpaceMap(uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiMendoSynchronize(uint32_t);
MENDO_API di_severity_t MENDO_CALL DiMeeConnect(uint32_t);
MENDO_API di_severity_t MENDO_CALL DiMeeDisconnect(uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiMeeEnumExecEnv(uint32_t);
MENDO_API di_severity_t MENDO_CALL DiMeeGetFeatures(uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiMeeInitIO(uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiMeeSelect(uint32_t);
MENDO_API di_severity_t MENDO_CALL DiMemoryGetCpuMap(uint32_t);
MENDO_API di_severity_t MENDO_CALL DiMemorySetCpuMap(uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiMemorySetMap(uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiProcess(uint32_t);
MENDO_API di_severity_t MENDO_CALL DiProfileGetInfo(uint32_t);
MENDO_API di_severity_t MENDO_CALL DiProfilingSwitchOn(uint32_t);
MENDO_API di_severity_t MENDO_CALL DiRegisterClassCreate(uint32_t, uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiRegisterClassDelete(uint32_t);
MENDO_API di_severity_t MENDO_CALL DiRegisterClassRead(uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiRegisterClassWrite(uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiStateClose(uint32_t);
MENDO_API di_severity_t MENDO_CALL DiStateOpen(uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiStateRestore(uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiStateSave(uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiTraceGetInstructions(uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiTraceGetNrOfNewFrames(uint32_t, uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiTracePrintRawInfo(uint32_t, uint32_t, uint32_t);
MENDO_API di_severity_t MENDO_CALL DiTraceSwitchOn(uint32_t);

/* ---- The binary layout. A false condition declares an array of negative size, in any C or C++. ---- */

#define DI_ASSERT_SIZE(record, size) typedef char record##_size[sizeof(record) == (size) ? 1 : -1]
#define DI_ASSERT_AT(record, field, at) typedef char record##_##field##_at[offsetof(record, field) == (at) ? 1 : -1]

DI_ASSERT_SIZE(di_addr_t, 12);
DI_ASSERT_AT(di_addr_t, w0, 0);
DI_ASSERT_AT(di_addr_t, w1, 4);
DI_ASSERT_AT(di_addr_t, w2, 8);
DI_ASSERT_SIZE(di_value_t, 12);
DI_ASSERT_AT(di_value_t, bytes, 0);
DI_ASSERT_AT(di_value_t, reserved, 8);
DI_ASSERT_SIZE(di_bkpt_t, 32);
DI_ASSERT_AT(di_bkpt_t, id, 0);
DI_ASSERT_AT(di_bkpt_t, type, 4);
DI_ASSERT_AT(di_bkpt_t, address, 8);
DI_ASSERT_AT(di_bkpt_t, words, 20);
DI_ASSERT_SIZE(di_extern_bkpt_t, 28);
DI_ASSERT_AT(di_extern_bkpt_t, type, 0);
DI_ASSERT_AT(di_extern_bkpt_t, words, 4);

#if UINTPTR_MAX == 0xFFFFFFFFu
DI_ASSERT_SIZE(di_mem_area_t, 24);
DI_ASSERT_AT(di_mem_area_t, start, 0);
DI_ASSERT_AT(di_mem_area_t, size, 12);
DI_ASSERT_AT(di_mem_area_t, name, 16);
DI_ASSERT_AT(di_mem_area_t, access, 20);
DI_ASSERT_SIZE(di_mem_map_t, 8);
DI_ASSERT_AT(di_mem_map_t, count, 0);
DI_ASSERT_AT(di_mem_map_t, areas, 4);
DI_ASSERT_SIZE(di_reg_map_entry_t, 12);
DI_ASSERT_AT(di_reg_map_entry_t, name, 0);
DI_ASSERT_AT(di_reg_map_entry_t, id, 4);
DI_ASSERT_AT(di_reg_map_entry_t, known, 8);
DI_ASSERT_SIZE(di_exec_status_t, 12);
DI_ASSERT_AT(di_exec_status_t, cause, 0);
DI_ASSERT_AT(di_exec_status_t, breakpointId, 4);
DI_ASSERT_AT(di_exec_status_t, text, 8);
DI_ASSERT_SIZE(di_features_t, 156);
DI_ASSERT_AT(di_features_t, name, 0x00);
DI_ASSERT_AT(di_features_t, version, 0x04);
DI_ASSERT_AT(di_features_t, interfaceVersion, 0x08);
DI_ASSERT_AT(di_features_t, mcuNames, 0x0C);
DI_ASSERT_AT(di_features_t, mcuCount, 0x10);
DI_ASSERT_AT(di_features_t, fixed14, 0x14);
DI_ASSERT_AT(di_features_t, fixed18, 0x18);
DI_ASSERT_AT(di_features_t, fixed1C, 0x1C);
DI_ASSERT_AT(di_features_t, fixed24, 0x24);
DI_ASSERT_AT(di_features_t, fixed28, 0x28);
DI_ASSERT_AT(di_features_t, fixed44, 0x44);
DI_ASSERT_AT(di_features_t, fixed58, 0x58);
DI_ASSERT_AT(di_features_t, fixed5C, 0x5C);
DI_ASSERT_AT(di_features_t, fixed60, 0x60);
DI_ASSERT_AT(di_features_t, hardwareStep, 0x61);
DI_ASSERT_AT(di_features_t, fixed62, 0x62);
DI_ASSERT_AT(di_features_t, writeable, 0x64);
DI_ASSERT_AT(di_features_t, fixed68, 0x68);
DI_ASSERT_AT(di_features_t, fixed6C, 0x6C);
DI_ASSERT_AT(di_features_t, fixed78, 0x78);
DI_ASSERT_AT(di_features_t, fixed84, 0x84);
DI_ASSERT_AT(di_features_t, fixed88, 0x88);
DI_ASSERT_AT(di_features_t, hardwareBreakpoints, 0x90);
DI_ASSERT_AT(di_features_t, fixed94, 0x94);
DI_ASSERT_AT(di_features_t, configuration, 0x98);
#endif

#undef DI_ASSERT_SIZE
#undef DI_ASSERT_AT

#ifdef __cplusplus
}
#endif

#endif
