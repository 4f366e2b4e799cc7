/* The loader of the chips that erase by page and program by halfword. */
#include "plugin-jtagswd/routines/page_flash.h"

extern const struct LoaderParameters parameters;

static volatile struct PageFlash* BankOf(__attribute__((unused)) uint32_t address) {
#ifdef TWO_BANKS
    if (address >= KELMORA_FLASH_START + 0x80000) return (volatile struct PageFlash*)((uint32_t)FLASH + 0x40);
#endif
    return FLASH;
}

static bool Finish(volatile struct PageFlash* flash) {
    uint32_t status;
    do status = flash->status;
    while (status & kBusy);
    return !(status & kErrors);
}

static bool ErasePage(volatile struct PageFlash* flash, uint32_t address) {
    flash->control = kPageErase;
    flash->address = address;
    flash->control = kPageErase | kStart;
    return Finish(flash);
}

static bool Program(volatile struct PageFlash* flash, uint32_t address, uint16_t value) {
    if (value == 0xFFFF && HALFWORD_AT(address) == 0xFFFF) return true;
    HALFWORD_AT(address) = value;
    return Finish(flash);
}

static void Leave(volatile struct PageFlash* flash) {
    flash->control = 0;
    flash->status = kErrors | kEndOfOperation;
}

bool Run(void) {
    const struct ChunkBlock* chunk = &parameters.chunk;
    bool ok = true;

    for (uint32_t page = chunk->eraseSelector; ok && page < chunk->eraseEnd; page += parameters.pageSize) {
        ok = ErasePage(BankOf(page), page);
        Leave(BankOf(page));
    }

    const uint16_t* data = (const uint16_t*)DataOf(&parameters);
    for (uint32_t address = chunk->start; ok && address < chunk->end;) {
        volatile struct PageFlash* flash = BankOf(address);
        flash->control = kProgram;
        for (; ok && address < chunk->end && BankOf(address) == flash; address += 2) {
            ok = Program(flash, address, *data++);
        }
        Leave(flash);
    }
    return ok;
}
