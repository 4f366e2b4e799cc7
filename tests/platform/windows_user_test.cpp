// The system's own ways to the user, which a library uses when no program offers its own.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/user.h"

namespace kelmora::test {
namespace {

// Messages from WM_APP up are free for an application's own use, so the system sends none with
// this number.
constexpr UINT kNudge = WM_APP + 1;
// Global because a window procedure gets no pointer to the test's own data.
int nudges = 0;

LRESULT CALLBACK CountNudges(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kNudge) ++nudges;
    // Creation messages pass through here too, and CreateWindowExW fails if they are not answered
    // properly.
    return DefWindowProcW(window, message, wParam, lParam);
}

void PressEscape(bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_ESCAPE;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &input, sizeof input), 1U);
}

TEST(User, TheSystemsWindowMessagesAreDispatchedAndEscapeIsSeen) {
    WNDCLASSW type{};
    type.lpfnWndProc = CountNudges;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"NudgeCounter";
    ASSERT_NE(RegisterClassW(&type), 0);
    const HWND window =
        CreateWindowExW(0, type.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, type.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    // Posted messages only wait in this thread's queue. They are counted once WaitResponsively()
    // dispatches them, on the thread that created the window.
    for (int i = 0; i < 3; ++i) PostMessageW(window, kNudge, 0, 0);
    platform::WaitResponsively(std::chrono::milliseconds(20));
    EXPECT_EQ(nudges, 3);

    EXPECT_FALSE(platform::EscapePressed());
    PressEscape(true);
    platform::WaitResponsively(std::chrono::milliseconds(20));
    EXPECT_TRUE(platform::EscapePressed());
    // The simulated key is down for the whole system, so it must be released again.
    PressEscape(false);
    platform::WaitResponsively(std::chrono::milliseconds(20));
    EXPECT_FALSE(platform::EscapePressed());
    DestroyWindow(window);
}

}  // namespace
}  // namespace kelmora::test
