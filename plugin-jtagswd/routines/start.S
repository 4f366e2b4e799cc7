/* The frame of every routine; routine.ld puts each piece at its address. */
    .syntax unified
    .thumb

    .section .vectors, "a"
    .word StackTop
    .word Entry + 1
    .word Fault + 1 /* NMI */
    .word Fault + 1 /* HardFault */

    /* Stops away from both ends, which the plug-in takes for a failure. */
    .section .fault, "ax"
Fault:
    bkpt 0

    .section .entry, "ax"
    .global Entry
Entry:
    bl Run
    cmp r0, #0
    beq 1f
    b Done
1:  b Error

    .section .done, "ax"
    .global Done
Done:
    b Done

    .section .error, "ax"
    .global Error
Error:
    b Error
