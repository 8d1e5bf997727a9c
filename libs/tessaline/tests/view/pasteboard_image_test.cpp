// Images on the clipboard: PNG passes through byte for byte, other forms come out as PNG, image files are
// found by extension without being read.
#include "tessaline/view/pasteboard_image_reader.hpp"
#include "text_view_support.hpp"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QImageWriter>

namespace {

namespace PasteboardImageReader = tessaline::PasteboardImageReader;

QByteArray encoded(const char* format) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(0x2F, 0x3E, 0x9E));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage decoded(const QByteArray& png) {
    return QImage::fromData(png, "PNG");
}

TEST(PasteboardImage, sourcesAreTriedInOrderAndAlwaysGivePNG) {
    const QByteArray png = encoded("PNG");
    const bool hasTIFF = QImageWriter::supportedImageFormats().contains("tiff");
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        bool image;
        bool unchanged;  // the PNG bytes as given
    };
    const std::vector<Case> cases = {
        {"PNG beside TIFF",
         [&](QMimeData& d) {
             d.setData("image/png", png);
             d.setData("image/tiff", "not read");
         },
         true, true},
        {"empty PNG, image object",
         [&](QMimeData& d) {
             d.setData("image/png", {});
             d.setImageData(decoded(png));
         },
         true, false},
        {"another image type", [&](QMimeData& d) { d.setData("image/bmp", encoded("BMP")); }, true, false},
        {"text only", [](QMimeData& d) { d.setText("hello"); }, false, false},
        {"empty", [](QMimeData&) {}, false, false},
    };
    for (const Case& c : cases) {
        QMimeData data;
        c.fill(data);
        const auto out = PasteboardImageReader::imageData(data);
        EXPECT_EQ(out.has_value(), c.image) << c.name;
        EXPECT_EQ(PasteboardImageReader::canPasteImage(data), c.image) << c.name;
        if (!out) continue;
        if (c.unchanged) {
            EXPECT_EQ(*out, png) << c.name;
        }
        const QImage back = decoded(*out);
        ASSERT_FALSE(back.isNull()) << c.name;
        EXPECT_EQ(back.size(), QSize(4, 3)) << c.name;
        EXPECT_EQ(back.pixelColor(1, 1), QColor(0x2F, 0x3E, 0x9E)) << c.name;
    }
    if (hasTIFF) {
        QMimeData data;
        data.setData("image/png", {});
        data.setData("image/tiff", encoded("TIFF"));
        const auto out = PasteboardImageReader::imageData(data);
        ASSERT_TRUE(out);
        EXPECT_EQ(decoded(*out).pixelColor(0, 0), QColor(0x2F, 0x3E, 0x9E));
    }
}

TEST(PasteboardImage, imageFilesAreFoundByExtensionAlone) {
    struct Case {
        const char* name;
        QList<QUrl> urls;
        std::optional<QUrl> file;
    };
    const QUrl photo = QUrl::fromLocalFile(QStringLiteral("/nonexistent/photo.jpg"));
    const std::vector<Case> cases = {
        {"a photo that does not exist", {photo}, photo},
        {"a text file first", {QUrl::fromLocalFile("/nonexistent/notes.txt"), photo}, photo},
        {"a text file", {QUrl::fromLocalFile("/nonexistent/notes.txt")}, std::nullopt},
        {"a web image", {QUrl("https://example.com/photo.jpg")}, std::nullopt},
    };
    for (const Case& c : cases) {
        QMimeData data;
        data.setUrls(c.urls);
        EXPECT_EQ(PasteboardImageReader::imageFileURL(data), c.file) << c.name;
        EXPECT_EQ(PasteboardImageReader::canPasteImage(data), c.file.has_value()) << c.name;
    }
}

// The text view asks the reader: an image in a form other than Qt's own image object (here BMP data alone)
// enables Paste and reaches the host's image hook, whose Markdown is inserted.
TEST(PasteboardImage, theTextViewPastesAnyImageTheReaderFinds) {
    tessaline::test::Editor e(QStringLiteral("Notes"));
    std::vector<QByteArray> handed;
    e.view->onPasteImage = [&](const QMimeData& data) -> std::optional<QString> {
        const auto png = PasteboardImageReader::imageData(data);
        if (!png) return std::nullopt;
        handed.push_back(*png);
        return QStringLiteral("![chart](chart.png)");
    };
    auto* data = new QMimeData;
    data->setData("image/bmp", encoded("BMP"));
    QApplication::clipboard()->setMimeData(data);
    EXPECT_TRUE(e.view->canPaste());
    e.view->paste();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(decoded(handed.front()).pixelColor(1, 1), QColor(0x2F, 0x3E, 0x9E));
    EXPECT_TRUE(e.view->markdown().contains(QStringLiteral("![chart](chart.png)")))
        << e.view->markdown().toStdString();

    // Text alone: Paste stays for the text, and the hook is not asked.
    QApplication::clipboard()->setText(QStringLiteral("plain words"));
    e.view->paste();
    EXPECT_EQ(handed.size(), 1u);
}

}  // namespace
