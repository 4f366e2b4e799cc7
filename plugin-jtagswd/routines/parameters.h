#pragma once

#include <stdint.h>

/* What the plug-in leaves at a routine's parameter address. */

#define KELMORA_FLASH_START 0x08000000u

/* The erase selector that asks the sector loader for no erase. */
#define KELMORA_NO_SECTOR 0xFFFFu

/* The parallelism that stands for flash words of 32 bytes. */
#define KELMORA_WIDE_PARALLELISM 1

struct ChunkBlock {
    uint32_t eraseSelector; /* The sector loader takes an index, the others the first address to erase. */
    uint32_t eraseEnd;
    uint32_t start;
    uint32_t end; /* Exclusive, as eraseEnd is. */
};

/* The chunk's data follows at once. */
struct LoaderParameters {
    uint32_t registerBase;
    uint32_t parallelism; /* Bits programmed at a time. */
    uint32_t pageSize;
    struct ChunkBlock chunk;
};

struct BlankCheckParameters {
    uint32_t first; /* At the error address: the first byte that is not blank. */
    uint32_t last;
    uint32_t unused[2];
    uint32_t pattern;
};

struct OptionParameters {
    uint32_t value;
    uint32_t address;
};
