/* Finds the first byte of a range that is not blank. The range may start and end anywhere. */
#include "plugin-jtagswd/routines/routine.h"

extern struct BlankCheckParameters parameters;

/* Gives the first word from `address` on that is not blank, or else `end`. */
static uint32_t SkipBlankWords(uint32_t address, uint32_t end) {
    const uint32_t pattern = parameters.pattern;
    while (address != end && WORD_AT(address) == pattern) address += 4;
    return address;
}

bool Run(void) {
    const uint32_t last = parameters.last;
    for (uint32_t address = parameters.first;; ++address) {
        if (address % 4 == 0) address = SkipBlankWords(address, last & ~3u);
        if (BYTE_AT(address) != (uint8_t)(parameters.pattern >> address % 4 * 8)) {
            parameters.first = address;
            return false;
        }
        if (address >= last) return true;
    }
}
