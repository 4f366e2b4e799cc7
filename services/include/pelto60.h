/* pelto60: loads and saves program files. An image is given by its base: the byte of address A is base[A].
 * Results are 1 for success and 0 for failure, which has then been reported through lumic60. */
#pragma once

#include <stdint.h>

#ifndef PELTO_API
#define PELTO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Both addresses are inclusive. */
typedef struct AddressRange {
    uint32_t first;
    uint32_t last;
} AddressRange;

/* Is offered the span of every record of a file; nonzero accepts it. */
typedef int (*SpanCheckCallback)(uint32_t first, uint32_t last);
PELTO_API int FSetVerifyCallBack(SpanCheckCallback check);

/* Loads Intel HEX or S-records. A failed load leaves the image as it was. */
PELTO_API int FLoadFile(const char* path, uint8_t* base);
/* The same, and also the on-screen-display format of memory type 6. */
PELTO_API int FSpecificLoad(const char* path, uint8_t* base, int format);
/* The sum of the bytes that the last load wrote. */
PELTO_API int FCheckSum(void);

/* Saves S-records for .s19, .sx and .srec, else Intel HEX. A failed save leaves the old file whole. */
PELTO_API int FSaveFile(const char* path, const uint8_t* base, const AddressRange* ranges, int count);
/* Saves in the format of a memory type; only type 6 has one. */
PELTO_API int FSpecificSave(const char* path, const uint8_t* base, const AddressRange* ranges, int count, int memType);

/* A load leaves protected addresses as they are. */
#define PELTO_RELEASE 0
#define PELTO_PROTECT 1
#define PELTO_FORGET_ALL 3
PELTO_API int FSetProtectedAddress(int count, const uint32_t* addresses, int action);

#ifdef __cplusplus
}
#endif
