/* Programs one option halfword of a chip that erases by page. */
#include "common/chip_keys.h"
#include "plugin-jtagswd/routines/page_flash.h"

extern const struct OptionParameters parameters;

bool Run(void) {
    FLASH->key = KELMORA_FLASH_KEY1;
    FLASH->key = KELMORA_FLASH_KEY2;
    FLASH->optionKey = KELMORA_FLASH_KEY1;
    FLASH->optionKey = KELMORA_FLASH_KEY2;

    FLASH->control |= kOptionProgram;
    HALFWORD_AT(parameters.address) = (uint16_t)parameters.value;
    while (FLASH->status & kBusy) WATCHDOG_KEY = KELMORA_WATCHDOG_RELOAD_KEY;
    FLASH->control &= ~kOptionProgram;

    if (!(FLASH->status & kErrors)) return true;
    FLASH->status = kErrors;
    return false;
}
