#include "tessaline/render/fonts.hpp"

#include <QCache>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tessaline {

namespace {

double pointsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return 72.0 / (dpi > 0 ? dpi : 96.0);
}

}  // namespace

namespace {

// Asking the font database for a family costs a fontconfig lookup; styling asks for the same few families for
// every heading and marker. The answers hold until the database changes.
std::atomic<unsigned> fontDatabaseGeneration{0};

void watchFontDatabase() {
    static const bool watched = [] {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app,
                             [] { ++fontDatabaseGeneration; });
        return true;
    }();
    (void)watched;
}

}  // namespace

FontSpec resolvedFontSpec(const QString& family, double size) {
    struct Answer {
        QString asked;
        QString family;
        unsigned generation = ~0u;
    };
    thread_local Answer last;
    if (const QCoreApplication* app = QCoreApplication::instance();
        app && QThread::currentThread() == app->thread())
        watchFontDatabase();
    const unsigned generation = fontDatabaseGeneration.load(std::memory_order_relaxed);
    if (last.generation != generation || last.asked != family) {
        last.asked = family;
        last.family = family.isEmpty() || !QFontDatabase::hasFamily(family)
                          ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                          : family;
        last.generation = generation;
    }
    return {last.family, size};
}

QFont qFont(const FontSpec& spec) {
    QFont font(spec.family);
    font.setPointSizeF(std::max(spec.pointSize, 0.01) * pointsPerPixel());
    if (spec.weight > 0)
        font.setWeight(QFont::Weight(std::clamp(spec.weight, 1, 1000)));
    else
        font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setKerning(true);
    return font;
}

FontMetricsSpec fontMetrics(const FontSpec& spec) {
    const QFontMetricsF m(qFont(spec));
    FontMetricsSpec out{m.ascent(), m.descent(), m.leading(), m.xHeight(), 0};
    out.lineHeight = std::ceil(out.ascent + out.descent + out.leading);
    return out;
}

double textWidth(const QString& text, const FontSpec& font) {
    static QCache<QString, double> cache(4096);
    const QString key = font.family + QLatin1Char('|') + QString::number(font.pointSize) + QLatin1Char('|') +
                        QString::number(int(font.bold) * 2 + int(font.italic)) + QLatin1Char('w') +
                        QString::number(font.weight) + QLatin1Char('|') + text;
    if (const double* hit = cache.object(key)) return *hit;
    const double width = QFontMetricsF(qFont(font)).horizontalAdvance(text);
    cache.insert(key, new double(width));
    return width;
}

QColor qColor(const Color& color, const QPalette& palette) {
    using Role = Color::Role;
    QColor c;
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    switch (color.role) {
        case Role::None:
            c = QColor(color.red, color.green, color.blue);
            break;
        case Role::Label:
            c = palette.color(QPalette::WindowText);
            break;
        case Role::SecondaryLabel:
            c = palette.color(QPalette::WindowText), c.setAlphaF(0.55f);
            break;
        case Role::TertiaryLabel:
            c = palette.color(QPalette::WindowText), c.setAlphaF(0.3f);
            break;
        case Role::TextBackground:
            c = palette.color(QPalette::Base);
            break;
        case Role::Link:
            c = palette.color(QPalette::Link);
            break;
        case Role::Gray:
            c = dark ? QColor(152, 152, 157) : QColor(142, 142, 147);
            break;
        case Role::Black:
            c = QColor(0, 0, 0);
            break;
        case Role::White:
            c = QColor(255, 255, 255);
            break;
        case Role::Red:
            c = dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
            break;
        case Role::Orange:
            c = dark ? QColor(255, 159, 10) : QColor(255, 149, 0);
            break;
        case Role::Yellow:
            c = dark ? QColor(255, 214, 10) : QColor(255, 204, 0);
            break;
        case Role::Green:
            c = dark ? QColor(48, 209, 88) : QColor(52, 199, 89);
            break;
        case Role::Mint:
            c = dark ? QColor(99, 230, 226) : QColor(0, 199, 190);
            break;
        case Role::Teal:
            c = dark ? QColor(64, 200, 224) : QColor(48, 176, 199);
            break;
        case Role::Cyan:
            c = dark ? QColor(100, 210, 255) : QColor(50, 173, 230);
            break;
        case Role::Blue:
            c = dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
            break;
        case Role::Indigo:
            c = dark ? QColor(94, 92, 230) : QColor(88, 86, 214);
            break;
        case Role::Purple:
            c = dark ? QColor(191, 90, 242) : QColor(175, 82, 222);
            break;
        case Role::Pink:
            c = dark ? QColor(255, 55, 95) : QColor(255, 45, 85);
            break;
        case Role::Brown:
            c = dark ? QColor(172, 142, 104) : QColor(162, 132, 94);
            break;
    }
    c.setAlphaF(static_cast<float>(c.alphaF() * std::clamp(color.alpha, 0.0, 1.0)));
    return c;
}

}  // namespace tessaline
