#pragma once

/* The keys that the chips define. These values are the simulated chips'; physical chips need their data sheet's.
 * Plain macros, since the routines that run in target RAM use them too. */

/* Single-wire chips: the two bytes that unlock a memory. */
#define KELMORA_BIVO_UNLOCK_KEY1 0x4Bu
#define KELMORA_BIVO_UNLOCK_KEY2 0xD2u

/* Cortex-M chips. Each pair is written to its key register, first word first. */

/* Unlocks the flash control register, of either bank. Chips without an option control register or a program/erase
 * lock take this pair in their option key register too. */
#define KELMORA_FLASH_KEY1 0x6B1D52E7u
#define KELMORA_FLASH_KEY2 0xB3940FA8u

/* Unlocks the options of the chips that have an option control register. */
#define KELMORA_OPTION_KEY1 0x2E70C9B4u
#define KELMORA_OPTION_KEY2 0xD58A3617u

/* Chips with a program/erase control register (PECR): the register itself, program memory, and the options. */
#define KELMORA_PECR_KEY1 0x7C35E18Bu
#define KELMORA_PECR_KEY2 0x19F6A4D0u
#define KELMORA_PECR_PROGRAM_KEY1 0xA4E80B63u
#define KELMORA_PECR_PROGRAM_KEY2 0x5F27D19Cu
#define KELMORA_PECR_OPTION_KEY1 0x93B16E2Au
#define KELMORA_PECR_OPTION_KEY2 0x48DC75F1u

/* The independent watchdog's 16-bit keys: restart the count, and open the prescaler register for writing. */
#define KELMORA_WATCHDOG_RELOAD_KEY 0xB729u
#define KELMORA_WATCHDOG_ACCESS_KEY 0x6E14u
