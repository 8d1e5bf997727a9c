#include "tessaline/render/pictures.hpp"

#include <QBuffer>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <list>
#include <unordered_map>

namespace tessaline {

namespace {

// A tag no encoded image starts with: the data of a drawn picture is only ever made here.
const QByteArray& drawnTag() {
    static const QByteArray tag("\x01tessaline-drawn-picture");
    return tag;
}

// Decoded images by picture, least recently used first out; bounded by count and by bytes.
class RasterCache {
  public:
    QImage get(const Picture& picture) {
        QMutexLocker lock(&mutex_);
        const auto it = index_.find(picture.get());
        if (it != index_.end()) {
            order_.splice(order_.end(), order_, it->second);
            return it->second->image;
        }
        lock.unlock();
        QImage image;
        image.loadFromData(picture->encoded);
        lock.relock();
        if (image.isNull() || image.sizeInBytes() > PictureRasters::kByteLimit) return image;
        if (index_.count(picture.get())) return image;
        order_.push_back({picture, image});
        index_[picture.get()] = std::prev(order_.end());
        bytes_ += image.sizeInBytes();
        while (!order_.empty() && (bytes_ > PictureRasters::kByteLimit ||
                                   order_.size() > std::size_t(PictureRasters::kCountLimit))) {
            bytes_ -= order_.front().image.sizeInBytes();
            index_.erase(order_.front().picture.get());
            order_.pop_front();
        }
        return image;
    }
    qsizetype bytes() {
        QMutexLocker lock(&mutex_);
        return bytes_;
    }

  private:
    struct Entry {
        Picture picture;  // held, so the key's address is not reused while cached
        QImage image;
    };
    QMutex mutex_;
    std::list<Entry> order_;
    std::unordered_map<const PictureData*, std::list<Entry>::iterator> index_;
    qsizetype bytes_ = 0;
};

RasterCache& rasters() {
    static RasterCache cache;
    return cache;
}

}  // namespace

Picture makeDrawnPicture(double width, double height, PaintPicture paint, SameInRoom sameInRoom) {
    auto data = std::make_shared<DrawnPictureData>();
    data->encoded = drawnTag();
    data->width = width;
    data->height = height;
    data->paint = std::move(paint);
    data->sameInRoom = std::move(sameInRoom);
    return data;
}

Picture makeImagePicture(const QImage& image, double width, double height) {
    auto data = std::make_shared<PictureData>();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    data->encoded = bytes;
    data->width = width;
    data->height = height;
    return data;
}

const DrawnPictureData* drawnPicture(const Picture& picture) {
    if (!picture || picture->encoded != drawnTag()) return nullptr;
    return static_cast<const DrawnPictureData*>(picture.get());
}

void drawPicture(QPainter& painter, const Picture& picture, const QRectF& target, const QPalette& palette) {
    if (!picture || target.isEmpty()) return;
    if (const DrawnPictureData* drawn = drawnPicture(picture)) {
        if (!drawn->paint || drawn->width <= 0 || drawn->height <= 0) return;
        painter.save();
        painter.translate(target.topLeft());
        painter.scale(target.width() / drawn->width, target.height() / drawn->height);
        painter.setClipRect(QRectF(0, 0, drawn->width, drawn->height), Qt::IntersectClip);
        drawn->paint(painter, palette);
        painter.restore();
        return;
    }
    const QImage image = rasters().get(picture);
    if (!image.isNull()) painter.drawImage(target, image);
}

QImage pictureImage(const Picture& picture, const QPalette& palette, double devicePixelRatio) {
    if (!picture || picture->width <= 0 || picture->height <= 0) return {};
    const QSize pixels(int(std::ceil(picture->width * devicePixelRatio)),
                       int(std::ceil(picture->height * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawPicture(painter, picture, QRectF(0, 0, picture->width, picture->height), palette);
    return image;
}

namespace PictureRasters {
qsizetype cachedBytes() {
    return rasters().bytes();
}
}  // namespace PictureRasters

}  // namespace tessaline
