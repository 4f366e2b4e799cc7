#pragma once

#include <string>

#include "platform/clock.h"

// A library's way to the user, through the hosting program (host.h) or else the system.
namespace kelmora::platform {

[[nodiscard]] bool SomebodyToAsk();

/// Asks a Yes or No question in a modal box. With nobody to ask, the answer is No.
[[nodiscard]] bool Confirm(const std::string& question);

/// Shows a text in a modal box until the user presses OK. With nobody to tell, it returns at once.
void Notify(const std::string& title, const std::string& text);

[[nodiscard]] bool EscapePressed();

/// Lets the program's window repaint and take keys. Cheap enough to call for every byte: events are handled only
/// every few milliseconds.
void KeepResponsive();

/// Sleeps, and keeps the program's window responsive meanwhile.
void WaitResponsively(Duration duration);

}  // namespace kelmora::platform
