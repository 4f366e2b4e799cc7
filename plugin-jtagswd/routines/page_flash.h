#pragma once

#include "plugin-jtagswd/routines/routine.h"

/* The flash interface of the chips that erase by page and program by halfword. */
struct PageFlash {
    uint32_t access, key, optionKey, status, control, address;
};

enum { kBusy = BIT(0), kProgramError = BIT(2), kWriteProtectError = BIT(4), kEndOfOperation = BIT(5) };
enum { kErrors = kProgramError | kWriteProtectError };
enum { kProgram = BIT(0), kPageErase = BIT(1), kOptionProgram = BIT(4), kStart = BIT(6) };

/* The chips whose flash interface has a clock of its own keep their registers elsewhere. */
#ifdef CLOCKED
#define FLASH ((volatile struct PageFlash*)0x40008000)
#define WATCHDOG_KEY WORD_AT(0x40006008)
#else
#define FLASH ((volatile struct PageFlash*)0x40022000)
#define WATCHDOG_KEY WORD_AT(0x40003000)
#endif
