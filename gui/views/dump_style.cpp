#include "gui/views/dump_style.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSettings>
#include <algorithm>
#include <cmath>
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

/// How much brighter the lighter colour looks than the darker, from 1 (the same) to 21 (white on black).
double Contrast(const QColor& one, const QColor& other) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double first = luminance(one);
    const double second = luminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

/// The band of the addresses: the palette's shadow, darkened for white text on a light palette. Where it would not
/// stand apart from the bytes or carry its own text, as the shadow of a dark palette does not, the shade of the same
/// hue nearest to it in lightness that does, or else the one that comes closest.
QColor AddressBand(const QPalette& palette, const QColor& back, const QColor& text) {
    constexpr double kApart = 2.0;
    constexpr double kReadable = 4.5;
    const auto fit = [&](const QColor& band) {
        return std::min(Contrast(band, back) / kApart, Contrast(band, text) / kReadable);
    };
    const QColor shadow = palette.color(QPalette::Active, QPalette::Dark).darker(140);
    if (fit(shadow) >= 1.0) return shadow;
    constexpr int kNoneFits = 256;
    QColor best = shadow;
    double bestFit = fit(shadow);
    int bestDistance = kNoneFits;
    for (int lightness = 0; lightness <= 255; ++lightness) {
        const QColor band = QColor::fromHsl(std::max(shadow.hslHue(), 0), shadow.hslSaturation(), lightness);
        const double bandFit = fit(band);
        const int distance = std::abs(lightness - shadow.lightness());
        if (bandFit >= 1.0 ? distance < bestDistance : bestDistance == kNoneFits && bandFit > bestFit) {
            best = band;
            bestFit = bandFit;
            if (bandFit >= 1.0) bestDistance = distance;
        }
    }
    return best;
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
      addressBack(ColorProperty("AddressBackColor", AddressBand(palette, back, addressText))) {}

}  // namespace kelmora::gui
