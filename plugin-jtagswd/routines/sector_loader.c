/* The loader of the chips with an option control register. The parallelism tells their three flash interfaces apart. */
#include "plugin-jtagswd/routines/routine.h"

extern const struct LoaderParameters parameters;

/* One bank's flash interface, and how to work it. */
struct Bank {
    volatile uint32_t* control;
    volatile uint32_t* status;
    volatile uint32_t* clearStatus;
    uint32_t busy, errors;
    uint32_t program, erase, start; /* Control words; `erase` names the chunk's sector. */
    uint32_t unit;                  /* Bytes programmed at a time. */
    uint32_t end;                   /* The first address that is not this bank's. */
};

/* Flash words of 32 bytes, and two banks with registers of their own. */
static void DescribeWideBank(struct Bank* bank, uint32_t address) {
    enum { kProgram = BIT(1), kSectorErase = BIT(2), kWidest = BIT(4) | BIT(5), kStart = BIT(7), kSectorAt = 8 };
    const uint32_t secondBank = KELMORA_FLASH_START + 0x100000;
    const uint32_t base = parameters.registerBase + (address < secondBank ? 0 : 0x100);

    bank->control = &WORD_AT(base + 0x0C);
    bank->status = &WORD_AT(base + 0x10);
    bank->clearStatus = &WORD_AT(base + 0x14);
    bank->busy = BIT(0) | BIT(2);
    bank->errors = BIT(17) | BIT(18) | BIT(19) | BIT(21) | BIT(22);
    bank->program = kProgram | kWidest;
    bank->erase = kSectorErase | kWidest | (parameters.chunk.eraseSelector & 7) << kSectorAt;
    bank->start = kStart;
    bank->unit = 32;
    bank->end = address < secondBank ? secondBank : UINT32_MAX;
}

/* Double words, or else bytes, halfwords or words as the supply voltage allows. */
static void DescribeNarrowBank(struct Bank* bank) {
    enum { kProgram = BIT(0), kSectorErase = BIT(1), kSectorAt = 3, kWidthAt = 8, kStart = BIT(16) };
    const uint32_t width = parameters.parallelism == 64 ? 0 : parameters.parallelism / 16 << kWidthAt;

    bank->control = &WORD_AT(parameters.registerBase + 0x10);
    bank->status = bank->clearStatus = &WORD_AT(parameters.registerBase + 0x0C);
    bank->busy = BIT(16);
    bank->errors = BIT(1) | BIT(3) | BIT(4) | BIT(5) | BIT(6) | BIT(7);
    bank->program = kProgram | width;
    bank->erase = kSectorErase | width | parameters.chunk.eraseSelector << kSectorAt;
    bank->start = kStart;
    bank->unit = parameters.parallelism / 8;
    bank->end = UINT32_MAX;
}

static inline bool Finish(const struct Bank* bank) {
    uint32_t status;
    do status = *bank->status;
    while (status & bank->busy);
    return !(status & bank->errors);
}

static bool Erase(const struct Bank* bank) {
    *bank->control = bank->erase;
    *bank->control = bank->erase | bank->start;
    return Finish(bank);
}

/* An erased unit that is to stay so is left alone: where the flash has a check code, it can be programmed only once. */
static bool StaysErased(uint32_t address, uint32_t data, uint32_t unit) {
    for (uint32_t i = 0; i < unit; i += 4) {
        if ((WORD_AT(data + i) & WORD_AT(address + i)) != UINT32_MAX) return false;
    }
    return true;
}

static bool ProgramWords(const struct Bank* bank, uint32_t address, uint32_t end, uint32_t data) {
    const uint32_t unit = bank->unit;
    while (address < end) {
        const uint32_t unitEnd = address + unit;
        if (WORD_AT(data) == UINT32_MAX && StaysErased(address, data, unit)) {
            address += unit;
            data += unit;
            continue;
        }
        for (; address != unitEnd; address += 4, data += 4) WORD_AT(address) = WORD_AT(data);
        __asm__ volatile("dsb"); /* The stores must have arrived before the status means anything. */
        if (!Finish(bank)) return false;
    }
    return true;
}

static bool ProgramPartWords(const struct Bank* bank, uint32_t address, uint32_t end, uint32_t data) {
    for (; address < end; address += bank->unit, data += bank->unit) {
        if (bank->unit == 1) {
            BYTE_AT(address) = BYTE_AT(data);
        } else {
            HALFWORD_AT(address) = HALFWORD_AT(data);
        }
        __asm__ volatile("dsb");
        if (!Finish(bank)) return false;
    }
    return true;
}

static bool Program(const struct Bank* bank, uint32_t address) {
    const uint32_t end = bank->end < parameters.chunk.end ? bank->end : parameters.chunk.end;
    const uint32_t data = DataOf(&parameters) + (address - parameters.chunk.start);
    *bank->control = bank->program;
    return bank->unit < 4 ? ProgramPartWords(bank, address, end, data) : ProgramWords(bank, address, end, data);
}

bool Run(void) {
    const struct ChunkBlock* chunk = &parameters.chunk;
    struct Bank bank;
    bool ok = true;

    for (uint32_t address = chunk->start; ok && address < chunk->end; address = bank.end) {
        if (parameters.parallelism == KELMORA_WIDE_PARALLELISM) {
            DescribeWideBank(&bank, address);
        } else {
            DescribeNarrowBank(&bank);
        }
        const bool erase = address == chunk->start && chunk->eraseSelector != KELMORA_NO_SECTOR;

        *bank.clearStatus = bank.errors;
        ok = (!erase || Erase(&bank)) && Program(&bank, address);
        *bank.control = 0;
    }
    return ok;
}
