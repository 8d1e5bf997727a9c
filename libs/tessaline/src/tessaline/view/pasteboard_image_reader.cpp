#include "tessaline/view/pasteboard_image_reader.hpp"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>

namespace tessaline::PasteboardImageReader {

namespace {

const QString kPNG = QStringLiteral("image/png");
const QString kTIFF = QStringLiteral("image/tiff");

std::optional<QByteArray> png(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || out.isEmpty()) return std::nullopt;
    return out;
}

// Decodes through QImageReader so that its allocation limit guards every decode.
std::optional<QByteArray> decodedPNG(const QByteArray& bytes, const QByteArray& format = {}) {
    if (bytes.isEmpty()) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    if (!reader.canRead()) return std::nullopt;
    return png(reader.read());
}

}  // namespace

std::optional<QByteArray> imageData(const QMimeData& data) {
    if (data.hasFormat(kPNG)) {
        const QByteArray bytes = data.data(kPNG);
        if (!bytes.isEmpty()) return bytes;
    }
    if (data.hasFormat(kTIFF)) {
        if (auto converted = decodedPNG(data.data(kTIFF), "tiff")) return converted;
    }
    if (data.hasImage()) {
        if (auto converted = png(qvariant_cast<QImage>(data.imageData()))) return converted;
    }
    for (const QString& format : data.formats()) {
        if (format == kPNG || format == kTIFF || !format.startsWith(QLatin1String("image/"))) continue;
        if (auto converted = decodedPNG(data.data(format))) return converted;
    }
    return std::nullopt;
}

std::optional<QUrl> imageFileURL(const QMimeData& data) {
    static const QMimeDatabase types;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile()) continue;
        const QMimeType type = types.mimeTypeForFile(url.toLocalFile(), QMimeDatabase::MatchExtension);
        if (type.isValid() && type.name().startsWith(QLatin1String("image/"))) return url;
    }
    return std::nullopt;
}

bool canPasteImage(const QMimeData& data) {
    return imageFileURL(data).has_value() || imageData(data).has_value();
}

ClipboardImageCache::ClipboardImageCache(QClipboard* clipboard) : clipboard_(clipboard) {
    QObject::connect(clipboard_, &QClipboard::dataChanged, &context_, [this] { cached_.reset(); });
}

bool ClipboardImageCache::canPasteImage() {
    if (!cached_) {
        const QMimeData* data = clipboard_->mimeData();
        cached_ = data && PasteboardImageReader::canPasteImage(*data);
    }
    return *cached_;
}

}  // namespace tessaline::PasteboardImageReader
