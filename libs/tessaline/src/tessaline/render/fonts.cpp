#include "tessaline/render/fonts.hpp"

#include <QCache>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>

namespace tessaline {

namespace {

double pointsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return 72.0 / (dpi > 0 ? dpi : 96.0);
}

// A font as the metrics know it: its spec at the screen's scale.
struct FontKey {
    FontSpec spec;
    double pointsPerPixel = 0;
    friend bool operator==(const FontKey&, const FontKey&) = default;
};
size_t qHash(const FontKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.spec.family, k.spec.pointSize, k.spec.bold, k.spec.italic, k.spec.weight,
                      k.pointsPerPixel);
}

// Answers of the font database by key, kept until the application's fonts change: fontconfig and the font
// engines answer each ask anew, at more than a paragraph's styling costs.
template <typename Key, typename T>
class FontAnswers {
  public:
    std::optional<T> find(const Key& key) {
        std::lock_guard guard(lock_);
        if (watched_ != qGuiApp) {
            known_.clear();
            watched_ = qGuiApp;
            if (qGuiApp)
                QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [this] {
                    std::lock_guard clearing(lock_);
                    known_.clear();
                });
        }
        if (const auto it = known_.constFind(key); it != known_.constEnd()) return *it;
        return std::nullopt;
    }
    void keep(const Key& key, const T& value) {
        std::lock_guard guard(lock_);
        if (watched_ && watched_ == qGuiApp) known_.insert(key, value);
    }

  private:
    std::mutex lock_;
    QHash<Key, T> known_;
    QPointer<QGuiApplication> watched_;
};

bool hasFamily(const QString& family) {
    static FontAnswers<QString, bool> answers;
    if (const auto known = answers.find(family)) return *known;
    const bool held = QFontDatabase::hasFamily(family);
    answers.keep(family, held);
    return held;
}

}  // namespace

FontSpec resolvedFontSpec(const QString& family, double size) {
    if (family.isEmpty() || !hasFamily(family)) {
        return {QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(), size};
    }
    return {family, size};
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
    // Every styling pass asks for the same few fonts.
    static FontAnswers<FontKey, FontMetricsSpec> answers;
    const FontKey key{spec, pointsPerPixel()};
    if (const auto known = answers.find(key)) return *known;
    const QFontMetricsF m(qFont(spec));
    FontMetricsSpec out{m.ascent(), m.descent(), m.leading(), m.xHeight(), 0};
    out.lineHeight = std::ceil(out.ascent + out.descent + out.leading);
    answers.keep(key, out);
    return out;
}

double textWidth(const QString& text, const FontSpec& font) {
    static QCache<QString, double> cache(4096);
    // The font's fields as raw units ahead of the text: the size's bits, not its printed digits.
    QString key;
    key.reserve(font.family.size() + text.size() + 8);
    key += QChar(char16_t(font.family.size()));
    key += font.family;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &font.pointSize, sizeof bits);
    for (int i = 0; i < 4; ++i) key += QChar(char16_t(bits >> (16 * i)));
    key += QChar(char16_t(font.weight));
    key += QChar(char16_t(int(font.bold) * 2 + int(font.italic)));
    key += text;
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
