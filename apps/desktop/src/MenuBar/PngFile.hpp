// An image written as a PNG file (8-bit RGBA, not interlaced) by libpng itself, not through Qt's image
// writer: that writer loads every image format plugin of the system, and the libraries they need, to ask
// whether one of them would rather write the image, and they stay loaded for the rest of the run.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace PngFile {

// The image's PNG bytes; empty for a null image.
QByteArray encoded(const QImage& image);
// Writes them to the file, replacing it; false when the image is null or the file could not be written.
bool write(const QImage& image, const QString& path);

}  // namespace PngFile
