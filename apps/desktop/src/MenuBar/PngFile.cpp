#include "MenuBar/PngFile.hpp"

#include <QSaveFile>

#include <png.h>

namespace PngFile {

QByteArray encoded(const QImage& image) {
    if (image.isNull()) return {};
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(rgba.width());
    png.height = static_cast<png_uint_32>(rgba.height());
    png.format = PNG_FORMAT_RGBA;
    const auto rowBytes = static_cast<png_int_32>(rgba.bytesPerLine());
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(png, size, 0, rgba.constBits(), rowBytes, nullptr)) {
        png_image_free(&png);
        return {};
    }
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    const bool written =
        png_image_write_to_memory(&png, bytes.data(), &size, 0, rgba.constBits(), rowBytes, nullptr) != 0;
    png_image_free(&png);
    if (!written) return {};
    bytes.truncate(static_cast<qsizetype>(size));
    return bytes;
}

bool write(const QImage& image, const QString& path) {
    const QByteArray png = encoded(image);
    if (png.isEmpty()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(png) == png.size() && file.commit();
}

}  // namespace PngFile
