#include "tessaline/view/inverted_ibeam_cursor.hpp"

#include <QLocale>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <map>

namespace tessaline::InvertedIBeamCursor {

namespace {

constexpr int kWidth = 11;
constexpr int kHeight = 20;

std::map<QString, QCursor>& cache() {
    static std::map<QString, QCursor> cursors;
    return cursors;
}

int channel(double value) {
    return std::clamp(int(value), 0, 255);
}

}  // namespace

QString colorKey(const QColor& color) {
    const QColor rgb = color.toRgb();
    const auto text = [](float v) { return QString::number(double(v), 'g', QLocale::FloatingPointShortest); };
    return text(rgb.redF()) + u',' + text(rgb.greenF()) + u',' + text(rgb.blueF()) + u',' +
           text(rgb.alphaF());
}

QImage baseImage() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const auto beam = [&p](const QColor& color, double width) {
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 2), QPointF(5.5, 18));
        p.drawLine(QPointF(2.5, 1.5), QPointF(4.5, 2.5));
        p.drawLine(QPointF(6.5, 2.5), QPointF(8.5, 1.5));
        p.drawLine(QPointF(2.5, 18.5), QPointF(4.5, 17.5));
        p.drawLine(QPointF(6.5, 17.5), QPointF(8.5, 18.5));
    };
    beam(Qt::white, 3);
    beam(Qt::black, 1);
    p.end();
    return image;
}

QImage recolored(const QImage& source, const QColor& ink, const QColor& halo) {
    QImage out = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QColor inkRgb = ink.toRgb(), haloRgb = halo.toRgb();
    const int inkBytes[3] = {channel(inkRgb.redF() * 255), channel(inkRgb.greenF() * 255),
                             channel(inkRgb.blueF() * 255)};
    const int haloBytes[3] = {channel(haloRgb.redF() * 255), channel(haloRgb.greenF() * 255),
                              channel(haloRgb.blueF() * 255)};
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb px = row[x];
            const int alpha = qAlpha(px);
            if (alpha == 0) continue;
            const double a = alpha / 255.0;
            // Components are premultiplied: the luminance is taken of the colour itself.
            const double luminance = (0.299 * qRed(px) + 0.587 * qGreen(px) + 0.114 * qBlue(px)) / (a * 255);
            const int* chosen = luminance < 0.5 ? inkBytes : haloBytes;
            row[x] = qRgba(channel(a * chosen[0]), channel(a * chosen[1]), channel(a * chosen[2]), alpha);
        }
    }
    return out;
}

std::optional<QCursor> cursor(const QColor& ink, const QColor& halo) {
    if (!ink.isValid() || !halo.isValid()) return std::nullopt;
    const QString key = colorKey(ink) + u'|' + colorKey(halo);
    auto& cursors = cache();
    if (const auto it = cursors.find(key); it != cursors.end()) return it->second;
    const QPixmap pixmap = QPixmap::fromImage(recolored(baseImage(), ink, halo));
    if (pixmap.isNull()) return std::nullopt;
    return cursors.emplace(key, QCursor(pixmap, kWidth / 2, kHeight / 2)).first->second;
}

int cachedCount() {
    return int(cache().size());
}

}  // namespace tessaline::InvertedIBeamCursor
