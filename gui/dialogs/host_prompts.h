#pragma once

class QWidget;

namespace kelmora::gui {

/// A question of a library, such as whether to lock a chip. No is the default, so a stray Enter locks nothing.
[[nodiscard]] bool AskQuestion(QWidget* parent, const char* question);

/// A notice of a library, shown until the user presses OK, such as while a program runs in the chip's RAM.
void ShowNotice(QWidget* parent, const char* title, const char* text);

}  // namespace kelmora::gui
