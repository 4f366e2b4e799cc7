/* A debugger's calls to Mendo, from opening the probe to closing it. */
#include <stdio.h>
#include <stdlib.h>

#include "debug-interface/include/mendo.h"

enum { REGISTER_PC = 0, FLASH_START = 0x8000 };

static void check(di_severity_t result) {
    const char* text = NULL;
    if (result == DI_OK) return;
    DiErrorGetMessage(&text);
    fprintf(stderr, "%s\n", text ? text : "failed");
    exit(EXIT_FAILURE);
}

int main(void) {
    const char* const options[] = {"-dravik3"};
    const char greeting[] = "Hello, flash";
    const di_addr_t place = di_make_addr(FLASH_START + 0x100);
    di_value_t values[sizeof greeting], pc;
    di_exec_status_t status;

    check(DiMendoOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 1, options, NULL));
    check(DiMendoInitIO(NULL));
    check(DiMendoSetConfig("QOR8-32K"));

    check(DiMemoryDownload(0, DI_DOWNLOAD_DATA, DI_FORMAT_BINARY, sizeof greeting, place, greeting));
    check(DiMemoryRead(place, values, sizeof greeting));
    for (size_t i = 0; i + 1 < sizeof greeting; ++i) putchar(values[i].bytes[7]);

    check(DiExecResetChild());
    check(DiExecGetStatus(&status));
    check(DiRegisterRead(REGISTER_PC, &pc));
    printf("\n%s at 0x%06X\n", status.text ? status.text : "Running", (unsigned)di_value_number(pc));

    check(DiMendoClose(0));
    return EXIT_SUCCESS;
}
