#pragma once

class QMessageBox;
class QWidget;

namespace kelmora::gui {

/// A question of a library, such as whether to lock a chip. No is the default, so a stray Enter locks nothing.
[[nodiscard]] bool AskQuestion(QWidget* parent, const char* question);

/// Widens a box to the longest line of its text, as far as the screen allows. Left to itself, a box wraps a line that
/// is a little wider than it likes and leaves the last word alone on a line of its own.
void FitToText(QMessageBox& box);

/// A notice of a library, shown until the user presses OK, such as while a program runs in the chip's RAM.
void ShowNotice(QWidget* parent, const char* title, const char* text);

}  // namespace kelmora::gui
