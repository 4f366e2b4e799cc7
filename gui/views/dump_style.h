#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace kelmora::gui {

/// The fixed-pitch font of the dumps and the panes, as the profile's "Dump Properties" name it.
[[nodiscard]] QFont DumpFont();

/// The colours of "Dump Properties"; those that the profile does not name follow the palette.
struct DumpColors {
    explicit DumpColors(const QPalette& palette);

    QColor text;
    QColor back;
    QColor addressText;
    QColor addressBack;
    QColor protectedBack{255, 0, 0};
};

}  // namespace kelmora::gui
