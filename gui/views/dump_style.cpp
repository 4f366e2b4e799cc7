#include "gui/views/dump_style.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSettings>
#include <algorithm>
#include <cstdlib>

namespace kelmora::gui {
namespace {

QString Property(const char* name) {
    return QSettings("Yarovent", "Kelmora").value(QString("Dump Properties/") + name).toString();
}

/// A colour is stored in hexadecimal, with red in the low byte.
QColor ColorProperty(const char* name, const QColor& fallback) {
    bool valid = false;
    const QRgb bgr = Property(name).toUInt(&valid, 16);
    return valid ? QColor(qBlue(bgr), qGreen(bgr), qRed(bgr)) : fallback;
}

}  // namespace

QFont DumpFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch()) font.setFamily("monospace");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (const QString name = Property("FontName"); !name.isEmpty()) font.setFamily(name);
    if (const int height = Property("FontHeight").toShort(); height != 0) font.setPixelSize(std::abs(height));
    if (const int weight = Property("FontWeight").toInt(); weight > 0) {
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(weight, QFont::Thin, QFont::Black)));
    }
    return font;
}

DumpColors::DumpColors(const QPalette& palette)
    : text(ColorProperty("FontColor", palette.color(QPalette::Active, QPalette::Text))),
      back(ColorProperty("BackColor", palette.color(QPalette::Active, QPalette::Base))),
      addressText(ColorProperty("AddressFontColor", Qt::white)),
      // Darkened, because a light palette's own shadow is too pale for white text.
      addressBack(ColorProperty("AddressBackColor", palette.color(QPalette::Active, QPalette::Dark).darker(140))) {}

}  // namespace kelmora::gui
