# The tools that build code for the Cortex-M targets, whatever the host is. ARMv6-M code runs on all of them.
include_guard(GLOBAL)

find_program(KELMORA_THUMB_CLANG clang REQUIRED)
find_program(KELMORA_THUMB_LD ld.lld REQUIRED)

set(KELMORA_THUMB_CC ${KELMORA_THUMB_CLANG} --target=thumbv6m-none-eabi -Os -ffreestanding -fno-unwind-tables
    -fomit-frame-pointer -Wall -Wextra -Werror -I${PROJECT_SOURCE_DIR} CACHE INTERNAL "")
