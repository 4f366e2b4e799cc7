/* The build defines `origin`. The stack starts, as usual, at the end of the RAM: of the smallest of any QOR32, 2 KB. */
ENTRY(Start)
stackTop = 0x20000800;

SECTIONS {
    .text origin : { KEEP(*(.vectors)) *(.text*) *(.rodata*) . = ALIGN(32); } = 0xFFFFFFFF
    /DISCARD/ : { *(.ARM.exidx*) }
}
