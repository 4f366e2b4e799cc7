#pragma once

/* Where each routine lies in target RAM. The plug-in runs the routines by these rows, and routine.ld links them by the
 * same rows. A routine starts at its entry and ends in a loop at its done or its error address. */

#define KELMORA_RAM_START 0x20000000

/* clang-format off */
/*                                  entry       done        error       stack       parameters */
#define KELMORA_PELVAR_LAYOUT       0x20000248, 0x2000029E, 0x200002A0, 0x20000500, 0x200007E4
#define KELMORA_TOSMIC_LAYOUT       0x200002F4, 0x2000034A, 0x2000034C, 0x20000500, 0x200007E4
#define KELMORA_WENDRIL_LAYOUT      0x2000053C, 0x20000644, 0x2000063E, 0x200011E8, 0x200007E4
#define KELMORA_ORVANE_LAYOUT       0x20000278, 0x2000037A, 0x20000374, 0x20000588, 0x200005E4
#define KELMORA_KASTREL_LAYOUT      0x20000248, 0x2000029E, 0x200002A0, 0x20000500, 0x200007E4
#define KELMORA_BLANK_CHECK_LAYOUT  0x20000248, 0x200002E6, 0x2000028A, 0x20000FFC, 0x200007F0
#define KELMORA_OPTION_LAYOUT       0x20000080, 0x200000CC, 0x200000C8, 0x20000590, 0x20000594
#define KELMORA_OPTION_ALT_LAYOUT   0x200000E5, 0x20000084, 0x20000082, 0x20000590, 0x200005B8
/* clang-format on */

#define KELMORA_OPTION_IMAGE_SIZE 400
