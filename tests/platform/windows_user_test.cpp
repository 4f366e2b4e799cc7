// The system's own ways to the user, which a library uses when no program offers its own.
#include <gmock/gmock.h>
#include <windows.h>

#include <future>
#include <string>
#include <vector>

#include "platform/user.h"

namespace kelmora::test {
namespace {

constexpr UINT kNudge = WM_APP + 1;
int nudges = 0;

LRESULT CALLBACK CountNudges(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kNudge) ++nudges;
    return DefWindowProcW(window, message, wParam, lParam);
}

void PressEscape(bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_ESCAPE;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &input, sizeof input), 1U);
}

/// What a message box showed, and the button that was pressed on it.
struct BoxSeen {
    std::string title;
    std::vector<std::string> texts;
    std::vector<int> buttons;
    int defaultButton = 0;
};

BOOL CALLBACK NoteText(HWND child, LPARAM texts) {
    char text[256] = {};
    GetWindowTextA(child, text, sizeof text);
    reinterpret_cast<std::vector<std::string>*>(texts)->push_back(text);
    return TRUE;
}

/// Waits for the thread's message box, notes what it shows and presses `button`.
std::future<BoxSeen> Press(int button) {
    return std::async(std::launch::async, [button] {
        BoxSeen seen;
        for (int tries = 0; tries < 6000; ++tries, Sleep(5)) {
            const HWND box = FindWindowW(L"#32770", nullptr);
            if (!box) continue;
            char title[256] = {};
            GetWindowTextA(box, title, sizeof title);
            seen.title = title;
            EnumChildWindows(box, NoteText, reinterpret_cast<LPARAM>(&seen.texts));
            for (const int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
                const HWND control = GetDlgItem(box, id);
                if (!control) continue;
                seen.buttons.push_back(id);
                if ((GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) seen.defaultButton = id;
            }
            PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
            break;
        }
        return seen;
    });
}

TEST(User, TheSystemsBoxesAskWithNoAsTheDefaultAndTell) {
    for (const auto& [button, answer] : {std::pair{IDYES, true}, std::pair{IDNO, false}}) {
        auto seen = Press(button);
        EXPECT_EQ(platform::Confirm("Lock the chip?"), answer);
        const BoxSeen box = seen.get();
        EXPECT_THAT(box.texts, testing::Contains("Lock the chip?"));
        EXPECT_THAT(box.buttons, testing::ElementsAre(IDYES, IDNO));
        EXPECT_EQ(box.defaultButton, IDNO);
    }

    auto seen = Press(IDOK);
    platform::Notify("Kelmora", "Programming aborted");
    const BoxSeen box = seen.get();
    EXPECT_EQ(box.title, "Kelmora");
    EXPECT_THAT(box.texts, testing::Contains("Programming aborted"));
    EXPECT_THAT(box.buttons, testing::ElementsAre(IDOK));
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

    for (int i = 0; i < 3; ++i) PostMessageW(window, kNudge, 0, 0);
    platform::WaitResponsively(std::chrono::milliseconds(20));
    EXPECT_EQ(nudges, 3);

    EXPECT_FALSE(platform::EscapePressed());
    PressEscape(true);
    platform::WaitResponsively(std::chrono::milliseconds(20));
    EXPECT_TRUE(platform::EscapePressed());
    PressEscape(false);
    platform::WaitResponsively(std::chrono::milliseconds(20));
    EXPECT_FALSE(platform::EscapePressed());
    DestroyWindow(window);
}

}  // namespace
}  // namespace kelmora::test
