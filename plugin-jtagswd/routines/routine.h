#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "plugin-jtagswd/routines/parameters.h"

#define BIT(position) (1u << (position))

#define BYTE_AT(address) (*(volatile uint8_t*)(address))
#define HALFWORD_AT(address) (*(volatile uint16_t*)(address))
#define WORD_AT(address) (*(volatile uint32_t*)(address))

/* The routine's work. start.S takes true to the done address, and false to the error address. */
bool Run(void);

static inline uint32_t DataOf(const struct LoaderParameters* parameters) {
    return (uint32_t)(parameters + 1);
}
