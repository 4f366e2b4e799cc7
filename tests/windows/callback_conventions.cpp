// Compiled only. A 32-bit debugger calls the exports in the convention in which they remove their own arguments, which
// the export table's check sees in the machine code; the callbacks it hands in leave that to their caller, the library.
#include <type_traits>

#include "debug-interface/include/mendo.h"

#define CALLER_POPS __attribute__((cdecl))

static_assert(std::is_same_v<di_poll_callback_t, void(CALLER_POPS*)()>);
static_assert(std::is_same_v<di_event_callback_t, void(CALLER_POPS*)(uint32_t, ...)>);
