/* Goes through the C preprocessor, with LAYOUT a row of layouts.h and CODE the offset of the routine's C code.
 * Pieces that run into each other fail the link. */
#include "plugin-jtagswd/routines/layouts.h"

#define NAME_COLUMNS(entry, done, error, stack, parameterBlock) \
    EntryAddress = entry & ~1; DoneAddress = done; ErrorAddress = error; StackTop = stack; parameters = parameterBlock;
#define NAME_ROW(row) NAME_COLUMNS(row)
NAME_ROW(LAYOUT)

StackSize = 0x100;

ENTRY(Entry)
SECTIONS {
    .vectors KELMORA_RAM_START : { *(.vectors) *(.fault) }
    .entry EntryAddress : { *(.entry) }
    .done DoneAddress : { *(.done) }
    .error ErrorAddress : { *(.error) }
    .text KELMORA_RAM_START + CODE : { *(.text*) *(.rodata*) }
    .data : { *(.data*) *(.bss*) }
    /DISCARD/ : { *(.ARM.exidx*) }
}

#define END_OF(section) (ADDR(section) + SIZEOF(section))
ImageEnd = MAX(MAX(END_OF(.entry), END_OF(.text)), MAX(END_OF(.done), END_OF(.error)));

ASSERT(Entry == EntryAddress, "the entry is off its address")
ASSERT(Done == DoneAddress, "the done loop is off its address")
ASSERT(Error == ErrorAddress, "the error loop is off its address")
ASSERT(SIZEOF(.data) == 0, "a routine has no variables: it is run many times after one download")
ASSERT(ImageEnd <= parameters, "the code runs into the parameters")
ASSERT(ImageEnd <= StackTop - StackSize, "the code runs into the stack")
