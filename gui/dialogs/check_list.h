#pragma once

class QListWidget;
class QPalette;
class QColor;

namespace kelmora::gui {

/// Gives the check boxes of an item list an edge of their own, so that an unticked box shows on every palette: a
/// style may draw it in the list's background colour, and on a dark palette its own edge then vanishes too.
void ShowCheckBoxes(QListWidget& list);

/// Lets the selection of a list tell whether the list has the keyboard: while it has not, the selection is drawn in a
/// shade between the highlight and the list's background.
void ShowKeyboardInSelection(QListWidget& list);

/// A colour `share` of the way from `from` to `to`.
[[nodiscard]] QColor Blend(const QColor& from, const QColor& to, double share);

}  // namespace kelmora::gui
