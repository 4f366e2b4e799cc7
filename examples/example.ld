/* The build defines `origin`. The stack ends just inside the smallest RAM of any QOR32, 2 KB. */
ENTRY(Start)
stackTop = 0x200007F8;

SECTIONS {
    .text origin : { KEEP(*(.vectors)) *(.text*) *(.rodata*) . = ALIGN(32); } = 0xFFFFFFFF
    /DISCARD/ : { *(.ARM.exidx*) }
}
