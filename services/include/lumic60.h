/* lumic60: carries the errors, warnings, messages and progress of every module to the program that shows them, and
 * copies the texts to the activity log. Every function returns 1 for success and 0 for failure. */
#pragma once

#ifndef LUMIC_API
#define LUMIC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*LogTextCallback)(const char* text);
typedef int (*LogProgressCallback)(int percent);

/* Each reaches its receiver before it returns. With no receiver, errors and warnings go to standard error. */
LUMIC_API int LDisplayError(const char* text);
LUMIC_API int LDisplayWarning(const char* text);
LUMIC_API int LDisplayMessage(const char* text);
LUMIC_API int LDisplayProgress(int percent);

/* Null removes the receiver. */
LUMIC_API int LSetErrorCallBack(LogTextCallback receiver);
LUMIC_API int LSetWarningCallBack(LogTextCallback receiver);
LUMIC_API int LSetMessageCallBack(LogTextCallback receiver);
LUMIC_API int LSetProgressCallBack(LogProgressCallback receiver);

/* Starts to append every text to a file, with its time and kind. */
LUMIC_API int LOpenLog(const char* path);
/* Keeps the kinds in `mask` out of the open log (`muted` nonzero) or lets them in again (0). Other bits are ignored. */
#define LUMIC_ERRORS 1
#define LUMIC_WARNINGS 2
#define LUMIC_MESSAGES 4
LUMIC_API int LSetLogOptions(int mask, int muted);
LUMIC_API int LCloseLog(void);

#ifdef __cplusplus
}
#endif
