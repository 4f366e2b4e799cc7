#include <windows.h>

#include "platform/native.h"

namespace kelmora::platform::native {

bool SomebodyIsThere() {
    USEROBJECTFLAGS flags{};
    return GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags, nullptr)
        && (flags.dwFlags & WSF_VISIBLE);
}

bool Confirm(const char* question) {
    return SomebodyIsThere()
        && MessageBoxA(GetActiveWindow(), question, "", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void Notify(const char* title, const char* text) {
    if (SomebodyIsThere()) MessageBoxA(GetActiveWindow(), text, title, MB_OK);
}

void PumpEvents() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {  // That one is for the program's own loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        // Stop here, or the key's release would be taken too before anyone has looked.
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) return;
    }
}

bool EscapePressed() {
    return GetKeyState(VK_ESCAPE) < 0;
}

}  // namespace kelmora::platform::native
