/* Runs from flash on any QOR32. It leaves its greeting in backup registers 0 and 1, and counts its starts in 2. */
#include "examples/board.h"

static const union {
    char text[32];
    uint32_t words[8];
} greeting = {"Kelmora says hello from flash"};

void Start(void) {
    const volatile uint32_t* words = greeting.words;
    BACKUP[0] = words[0];
    BACKUP[1] = words[1];
    BACKUP[2] += 1;
    for (;;) continue;
}
