// Whether clipboard or drop content holds an image that could be pasted, and its bytes, always as PNG: PNG
// data passes through unchanged, every other form is decoded (under QImageReader's allocation limit) and
// encoded again. Image files are found by their name's extension, without reading them.
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QObject>
#include <QUrl>

#include <optional>

class QClipboard;

namespace tessaline::PasteboardImageReader {

// PNG data of the first image the content yields.
std::optional<QByteArray> imageData(const QMimeData& data);
// The first local file whose extension names an image type.
std::optional<QUrl> imageFileURL(const QMimeData& data);
// An image file, else image data.
bool canPasteImage(const QMimeData& data);

// The clipboard's answer to canPasteImage, computed once per change of the clipboard.
class ClipboardImageCache {
  public:
    explicit ClipboardImageCache(QClipboard* clipboard);
    bool canPasteImage();

  private:
    QClipboard* clipboard_;
    std::optional<bool> cached_;
    QObject context_;  // ends the clipboard's notice with the cache
};

}  // namespace tessaline::PasteboardImageReader
