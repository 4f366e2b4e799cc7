#include "platform/native.h"

// Without a toolkit there is no desktop to turn to: only the hosting program can reach the user.
namespace kelmora::platform::native {

bool SomebodyIsThere() {
    return false;
}

bool Confirm(const char* /*question*/) {
    return false;
}

void Notify(const char* /*title*/, const char* /*text*/) {}

void PumpEvents() {}

bool EscapePressed() {
    return false;
}

}  // namespace kelmora::platform::native
