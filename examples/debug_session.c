/* A debugger's calls to Mendo: open the probe, put a program into flash, run it to a breakpoint, close. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "debug-interface/include/mendo.h"

/* The registers by their default ids. The program, in the simulated chip's instructions: A = 0x41, then A + 1 for
 * ever. The breakpoint is on the jump. */
enum { REGISTER_PC = 0, REGISTER_A = 2, PROGRAM = 0x9000, LOOP_END = PROGRAM + 3 };
static const uint8_t program[] = {0x01, 0x41, 0x02, 0x08, PROGRAM >> 8, 0x02};

static void check(di_severity_t result) {
    const char* text = NULL;
    if (result == DI_OK) return;
    DiErrorGetMessage(&text);
    fprintf(stderr, "%s\n", text ? text : "failed");
    exit(EXIT_FAILURE);
}

int main(void) {
    const char* const options[] = {"-dravik3"};
    di_value_t read[sizeof program], a;
    di_bkpt_t breakpoint;
    di_exec_status_t status;
    size_t i;

    check(DiMendoOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 1, options, NULL));
    check(DiMendoInitIO(NULL));          /* opens the probe */
    check(DiMendoSetConfig("QOR8-32K")); /* enters debug mode: the core stalls at its reset */

    /* Flash is programmed and verified, and the bytes around the program keep their values. */
    check(DiMemoryDownload(0, DI_DOWNLOAD_DATA, DI_FORMAT_BINARY, sizeof program, di_make_addr(PROGRAM), program));
    check(DiMemoryRead(di_make_addr(PROGRAM), read, sizeof program));
    for (i = 0; i < sizeof program; ++i) {
        if (read[i].bytes[7] != program[i]) return EXIT_FAILURE;
    }

    /* Registers and breakpoints reach the chip when the core runs. */
    check(DiRegisterWrite(REGISTER_PC, di_make_value(PROGRAM)));
    check(DiBreakpointSet(&breakpoint, DI_BREAKPOINT_EXECUTION, di_make_addr(LOOP_END), 0, 0, 0));
    check(DiExecContinue());
    do check(DiExecGetStatus(&status));
    while (status.cause == DI_CAUSE_NONE);

    check(DiRegisterRead(REGISTER_A, &a));
    printf("%s, A = 0x%02X\n", status.text, (unsigned)di_value_number(a));
    check(DiMendoClose(0));
    return status.cause == DI_CAUSE_BREAKPOINT && status.breakpointId == (int32_t)breakpoint.id ? EXIT_SUCCESS
                                                                                                : EXIT_FAILURE;
}
