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

/* A unit is written in pieces of at most a word. */
static uint32_t PieceOf(uint32_t unit) {
    return unit < 4 ? unit : 4;
}

static uint32_t ReadPiece(uint32_t address, uint32_t piece) {
    return piece == 1 ? BYTE_AT(address) : piece == 2 ? HALFWORD_AT(address) : WORD_AT(address);
}

static void WritePiece(uint32_t address, uint32_t value, uint32_t piece) {
    if (piece == 1) {
        BYTE_AT(address) = (uint8_t)value;
    } else if (piece == 2) {
        HALFWORD_AT(address) = (uint16_t)value;
    } else {
        WORD_AT(address) = value;
    }
}

enum Need { kNothing, kWriting, kErasing };

/* Programming only clears bits, and these flashes do not all complain when asked to set one: a unit that needs a bit
 * back at 1 is refused here, before it is written. An erased unit that is to stay so is left alone, whatever the
 * width: where the flash has a check code it can be programmed only once, and a guarded sector refuses any write. */
static enum Need NeedOf(uint32_t address, uint32_t data, uint32_t unit) {
    const uint32_t piece = PieceOf(unit);
    const uint32_t erased = piece == 4 ? UINT32_MAX : (1u << 8 * piece) - 1;
    enum Need need = kNothing;
    for (uint32_t i = 0; i < unit; i += piece) {
        const uint32_t wanted = ReadPiece(data + i, piece);
        if ((ReadPiece(address + i, piece) & wanted) != wanted) return kErasing;
        if (wanted != erased) need = kWriting;
    }
    return need;
}

static bool ProgramUnits(const struct Bank* bank, uint32_t address, uint32_t end, uint32_t data) {
    const uint32_t unit = bank->unit;
    const uint32_t piece = PieceOf(unit);
    for (; address < end; address += unit, data += unit) {
        const enum Need need = NeedOf(address, data, unit);
        if (need == kErasing) return false;
        if (need == kNothing) continue;
        for (uint32_t i = 0; i < unit; i += piece) WritePiece(address + i, ReadPiece(data + i, piece), piece);
        __asm__ volatile("dsb"); /* The stores must have arrived before the status means anything. */
        if (!Finish(bank)) return false;
    }
    return true;
}

static bool Program(const struct Bank* bank, uint32_t address) {
    const uint32_t end = bank->end < parameters.chunk.end ? bank->end : parameters.chunk.end;
    const uint32_t data = DataOf(&parameters) + (address - parameters.chunk.start);
    *bank->control = bank->program;
    return ProgramUnits(bank, address, end, data);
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
