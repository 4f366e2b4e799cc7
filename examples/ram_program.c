/* Runs from RAM on any QOR32. It counts the 168 primes below 1000 into backup register 4, and its runs in 5. */
#include "examples/board.h"

enum { kLimit = 1000 };

static uint32_t CountPrimes(void) {
    volatile uint8_t composite[kLimit];
    for (int n = 0; n < kLimit; ++n) composite[n] = 0;

    uint32_t primes = 0;
    for (int n = 2; n < kLimit; ++n) {
        if (composite[n]) continue;
        ++primes;
        for (int multiple = 2 * n; multiple < kLimit; multiple += n) composite[multiple] = 1;
    }
    return primes;
}

void Start(void) {
    BACKUP[4] = CountPrimes();
    BACKUP[5] += 1;
    for (;;) continue;
}
