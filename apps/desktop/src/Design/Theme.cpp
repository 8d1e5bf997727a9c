#include "Theme.hpp"

#include "Fonts.hpp"

#include <QGuiApplication>

namespace Theme {
namespace {

QFont tracked(QFont font, qreal tracking) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

}  // namespace

QColor ThemeColor::resolve(ColorScheme scheme) const {
    return colorFromRGB(scheme == ColorScheme::dark ? dark : light);
}

const QFont& titleFont() {
    static const QFont font =
        Fonts::font(QStringLiteral("Instrument Serif"), 36, QFont::Normal, Fonts::Fallback::serif);
    return font;
}

const QFont& headingFont() {
    static const QFont font =
        Fonts::font(QStringLiteral("Instrument Serif"), 28, QFont::Normal, Fonts::Fallback::serif);
    return font;
}

const QFont& eyebrowFont() {
    static const QFont font = [] {
        QFont made = tracked(
            Fonts::font(QStringLiteral("Geist Mono"), 11, QFont::Medium, Fonts::Fallback::mono), 1.32);
        made.setCapitalization(QFont::AllUppercase);
        return made;
    }();
    return font;
}

QFont systemFont(int pixelSize, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QColor colorFromRGB(std::uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

QColor cardTextColor(std::uint32_t rgb) {
    return rgb == 0xD9A400 ? colorFromRGB(markInk.light) : QColor(Qt::white);
}

}  // namespace Theme
