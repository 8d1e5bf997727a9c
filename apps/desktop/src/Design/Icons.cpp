#include "Icons.hpp"

#include "Base/Log.hpp"

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace Icons {
namespace {

// Symbol name → file under :/icons, sorted by name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 42> kFiles = {{
    {"arrow.down.circle", "arrow-down-circle.svg"},
    {"arrow.left.arrow.right", "arrow-left-arrow-right.svg"},
    {"arrow.right", "arrow-right.svg"},
    {"arrow.right.to.line", "arrow-right-to-line.svg"},
    {"bell", "bell.svg"},
    {"calendar", "calendar.svg"},
    {"checkmark", "checkmark.svg"},
    {"checkmark.square.fill", "checkmark-square-fill.svg"},
    {"chevron.down", "chevron-down.svg"},
    {"chevron.left", "chevron-left.svg"},
    {"chevron.right", "chevron-right.svg"},
    {"chevron.up", "chevron-up.svg"},
    {"circle", "circle.svg"},
    {"clock", "clock.svg"},
    {"doc.on.doc", "doc-on-doc.svg"},
    {"doc.text", "doc-text.svg"},
    {"ellipsis", "ellipsis.svg"},
    {"envelope", "envelope.svg"},
    {"exclamationmark.icloud", "exclamationmark-icloud.svg"},
    {"exclamationmark.triangle", "exclamationmark-triangle.svg"},
    {"folder", "folder.svg"},
    {"house", "house.svg"},
    {"laptopcomputer", "laptopcomputer.svg"},
    {"link", "link.svg"},
    {"lock", "lock.svg"},
    {"magnifyingglass", "magnifyingglass.svg"},
    {"mic", "mic.svg"},
    {"mic.slash", "mic-slash.svg"},
    {"paintpalette", "paintpalette.svg"},
    {"person.crop.circle.badge.exclamationmark", "person-crop-circle-badge-exclamationmark.svg"},
    {"plus", "plus.svg"},
    {"sparkle", "sparkle.svg"},
    {"speaker", "speaker.svg"},
    {"speaker.slash", "speaker-slash.svg"},
    {"speaker.wave.2", "speaker-wave-2.svg"},
    {"square", "square.svg"},
    {"square.and.pencil", "square-and-pencil.svg"},
    {"stop.fill", "stop-fill.svg"},
    {"textformat.size", "textformat-size.svg"},
    {"trash", "trash.svg"},
    {"waveform.slash", "waveform-slash.svg"},
    {"xmark", "xmark.svg"},
}};

void reportUnknown(const QString& name) {
    static QMutex mutex;
    static QSet<QString> reported;
    QMutexLocker lock(&mutex);
    if (reported.contains(name)) return;
    reported.insert(name);
    Log::Logger("app").error("no icon named {}", Log::pub(name));
}

// The symbol drawn black on a transparent square of `pixels`, then filled with the colour where it is
// opaque. Kept by file, size and colour: views repaint their icons far more often than either changes, and
// reading the SVG is the dear part.
QImage tintedLayer(const QString& path, int pixels, const QColor& color) {
    static QMutex mutex;
    static QCache<QString, QImage> layers(8 * 1024 * 1024);  // bytes
    const QString key = path + QLatin1Char(' ') + QString::number(pixels) + QLatin1Char(' ') +
                        QString::number(color.rgba64(), 16);
    {
        QMutexLocker lock(&mutex);
        if (const QImage* kept = layers.object(key)) return *kept;
    }
    QImage layer(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter onLayer(&layer);
        onLayer.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer svg(path);
        svg.render(&onLayer, QRectF(0, 0, pixels, pixels));
        onLayer.setCompositionMode(QPainter::CompositionMode_SourceIn);
        onLayer.fillRect(layer.rect(), color);
    }
    QMutexLocker lock(&mutex);
    layers.insert(key, new QImage(layer), static_cast<qsizetype>(layer.sizeInBytes()));
    return layer;
}

}  // namespace

QStringList names() {
    QStringList all;
    for (const auto& [name, file] : kFiles)
        all << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    return all;
}

bool contains(const QString& name) {
    return !resourcePath(name).isEmpty();
}

QString resourcePath(const QString& name) {
    const QByteArray key = name.toLatin1();
    const std::string_view wanted(key.constData(), static_cast<std::size_t>(key.size()));
    const auto found =
        std::lower_bound(kFiles.begin(), kFiles.end(), wanted,
                         [](const auto& entry, std::string_view value) { return entry.first < value; });
    if (found == kFiles.end() || found->first != wanted) return {};
    return QStringLiteral(":/icons/") +
           QString::fromLatin1(found->second.data(), static_cast<qsizetype>(found->second.size()));
}

void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color) {
    const QString path = resourcePath(name);
    if (path.isEmpty()) {
        reportUnknown(name);
        return;
    }
    const qreal side = std::min(rect.width(), rect.height());
    if (side <= 0) return;
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const int pixels = std::max(1, static_cast<int>(std::ceil(side * ratio * painter.transform().m11())));
    const QImage layer = tintedLayer(path, pixels, color);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(square, layer);
    painter.restore();
}

QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio) {
    QPixmap made(QSize(size, size) * devicePixelRatio);
    made.setDevicePixelRatio(devicePixelRatio);
    made.fill(Qt::transparent);
    QPainter painter(&made);
    paint(painter, QRectF(0, 0, size, size), name, color);
    return made;
}

}  // namespace Icons
