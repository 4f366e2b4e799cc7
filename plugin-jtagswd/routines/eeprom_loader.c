/* The loader of the chips with data EEPROM, whose program memory is erased by page and programmed by half page. */
#include "plugin-jtagswd/routines/routine.h"

extern const struct LoaderParameters parameters;

struct EepromFlash {
    uint32_t access, control, powerDownKey, controlKey, programKey, optionKey, status;
};

enum { kProgramMemory = BIT(3), kEraseFirst = BIT(8), kErase = BIT(9), kHalfPage = BIT(10) };
enum { kBusy = BIT(0), kEndOfOperation = BIT(1), kErrors = BIT(8) | BIT(9) | BIT(10) };

#define FLASH ((volatile struct EepromFlash*)parameters.registerBase)
#define DATA_MEMORY_START (KELMORA_FLASH_START + 0x80000)

static bool Finish(void) {
    uint32_t status;
    do status = FLASH->status;
    while (status & kBusy);
    return !(status & kErrors);
}

static bool ErasePages(void) {
    FLASH->control = kErase | kProgramMemory;
    for (uint32_t page = parameters.chunk.eraseSelector; page < parameters.chunk.eraseEnd;
         page += parameters.pageSize) {
        WORD_AT(page) = 0;
        if (!Finish()) return false;
    }
    return true;
}

/* The flash takes `unit` bytes in a row, and then programs them. */
static bool Program(uint32_t control, uint32_t unit) {
    const uint32_t* data = (const uint32_t*)DataOf(&parameters);
    FLASH->control = control;
    for (uint32_t address = parameters.chunk.start; address < parameters.chunk.end;) {
        for (const uint32_t unitEnd = address + unit; address != unitEnd; address += 4) WORD_AT(address) = *data++;
        if (!Finish()) return false;
    }
    return true;
}

bool Run(void) {
    FLASH->status = kErrors;
    const bool ok = parameters.chunk.start >= DATA_MEMORY_START
        ? Program(kEraseFirst, 4)
        : ErasePages() && Program(kHalfPage | kProgramMemory, parameters.pageSize / 2);
    FLASH->control = 0;
    FLASH->status = kEndOfOperation;
    return ok;
}
