#pragma once

#include <stdint.h>

/* The battery-backed registers of the simulated chips. They outlive a reset, and the bench shows them in backup.bin. */
#define BACKUP ((volatile uint32_t*)0x40006C00)

/* The start of a program: what the core loads at reset, and what Kelmora reads to start a program in RAM. */
struct Vectors {
    const void* stack;
    void (*start)(void);
};

extern const char stackTop[];

void Start(void);

__attribute__((section(".vectors"), used)) static const struct Vectors vectors = {stackTop, Start};
