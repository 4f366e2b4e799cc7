#pragma once

/* The keys that the chips define. These values are the simulated chips'; physical chips need their data sheet's.
 * Plain macros, since the routines that run in target RAM use them too. */

/* Single-wire chips: the two bytes that unlock a memory. */
#define KELMORA_BIVO_UNLOCK_KEY1 0x4Bu
#define KELMORA_BIVO_UNLOCK_KEY2 0xD2u
