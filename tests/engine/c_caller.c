/* Shows that the public headers are plain C, and that the engine needs nothing from the program that hosts it. */
#include "engine/include/plugin_interface.h"
#include "engine/include/tessik60.h"
#include "services/include/gostra60.h"
#include "services/include/lumic60.h"
#include "services/include/pelto60.h"

int main(int argc, char** argv) {
    int area = -1;
    int fileChecksum = 0;
    int imageSum = 0;
    const int ok = argc == 3 && CSetWorkingDir(argv[1]) && ESelectHard("Tool", "Wire", 1) && ESelectDevice("Chip")
        && EGetId("FLASH", &area) && ELoadFile(argv[2], area) && EProgAll(area)
        && ECheckSum(area, &fileChecksum, &imageSum) && fileChecksum == 0xAB + 0xCD;
    return ok ? 0 : 1;
}
