#include "MenuBar/PngFile.hpp"

#include <QSaveFile>

#include <array>
#include <cstdint>

namespace {

std::uint32_t crc32(const QByteArray& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes) c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((value >> shift) & 0xFF));
}

// A chunk: its length, its type and data, and the CRC of type and data.
void appendChunk(QByteArray& out, const char* type, const QByteArray& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out.append(typed);
    appendBigEndian(out, crc32(typed));
}

}  // namespace

namespace PngFile {

QByteArray encoded(const QImage& image) {
    if (image.isNull()) return {};
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const int width = rgba.width(), height = rgba.height();
    QByteArray header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header.append(char(8));  // bits per channel
    header.append(char(6));  // colour type: RGB with alpha
    header.append(char(0));  // deflate
    header.append(char(0));  // filtering by row
    header.append(char(0));  // not interlaced
    // Each row: filter type 0 (none), then its pixels.
    QByteArray rows;
    rows.reserve(height * (1 + width * 4));
    for (int y = 0; y < height; ++y) {
        rows.append(char(0));
        rows.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), width * 4);
    }
    // qCompress gives a zlib stream after four bytes of the uncompressed length.
    const QByteArray compressed = qCompress(rows, 9).mid(4);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return png;
}

bool write(const QImage& image, const QString& path) {
    const QByteArray png = encoded(image);
    if (png.isEmpty()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(png) == png.size() && file.commit();
}

}  // namespace PngFile
