/* gostra60: reads the configuration files. A file is given by its bare name, a section by a path of names joined by
 * ".". Every function but CGetLastError returns 1 for success and 0 for failure, and leaves `out` alone on failure. */
#pragma once

#include <stddef.h>

#ifndef GOSTRA_API
#define GOSTRA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The value of a key. */
GOSTRA_API int CGetKeyValue(const char* file, const char* section, const char* key, char* out);
/* The names of a section's direct sub-sections, each followed by "\n", in the order of the file. */
GOSTRA_API int CGetList(const char* file, const char* section, char* out);
/* A section's own lines, each followed by "\n". */
GOSTRA_API int CGetSection(const char* file, const char* section, char* out);

/* The same three for a buffer of `size` bytes. They can also return GOSTRA_TOO_LONG, so test the result for 1. */
#define GOSTRA_TOO_LONG (-1)
GOSTRA_API int CGetKeyValueN(const char* file, const char* section, const char* key, char* out, size_t size);
GOSTRA_API int CGetListN(const char* file, const char* section, char* out, size_t size);
GOSTRA_API int CGetSectionN(const char* file, const char* section, char* out, size_t size);

/* The text of the last failure, valid until the next one. */
GOSTRA_API const char* CGetLastError(void);
/* The folder of the configuration files; until it is set, the folder of this library. */
GOSTRA_API int CSetWorkingDir(const char* folder);
/* Accepted for files that need a word to be opened. Ours need none, so it is not kept. */
GOSTRA_API int CSetPathWord(const char* word);

#ifdef __cplusplus
}
#endif
