// The tray's pictures as PNG files: read back they are the image, pixel by pixel and with its transparency,
// and writing them loads none of the system's image format plugins.
#include "LoadedPlugins.hpp"
#include "MenuBar/MenuBarIcon.hpp"
#include "MenuBar/PngFile.hpp"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Every pixel of `written`, read as ARGB without premultiplying, equals the image's.
void expectSamePixels(const QImage& image, const QImage& read) {
    ASSERT_EQ(read.size(), image.size());
    const QImage want = image.convertToFormat(QImage::Format_ARGB32);
    const QImage got = read.convertToFormat(QImage::Format_ARGB32);
    int differ = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (want.pixel(x, y) != got.pixel(x, y) && differ++ < 3)
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << got.pixel(x, y) << " for "
                              << want.pixel(x, y);
    EXPECT_EQ(differ, 0);
}

TEST(PngFile, WhatIsWrittenReadsBackAsTheImage) {
    QImage varied(37, 11, QImage::Format_ARGB32);  // odd sides: no row is a multiple of anything
    for (int y = 0; y < varied.height(); ++y)
        for (int x = 0; x < varied.width(); ++x)
            varied.setPixel(x, y, qRgba((x * 7) & 0xFF, (y * 23) & 0xFF, (x * y) & 0xFF, (x * 255) / 36));
    QImage premultiplied(16, 16, QImage::Format_ARGB32_Premultiplied);
    premultiplied.fill(Qt::transparent);
    {
        QPainter painter(&premultiplied);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(200, 40, 10, 128));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(1.5, 1.5, 12, 12));
    }
    QImage opaque(1, 1, QImage::Format_RGB32);
    opaque.fill(QColor(1, 2, 3));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* name;
        QImage image;
    };
    for (const Case& c : {Case{"varied", varied}, Case{"premultiplied", premultiplied}, Case{"opaque", opaque},
                          Case{"the tray's", MenuBarIcon::square(0, std::nullopt, 22)}}) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".png"));
        ASSERT_TRUE(PngFile::write(c.image, path));
        QImage read;
        ASSERT_TRUE(read.load(path, "PNG"));
        expectSamePixels(c.image, read);
    }
    EXPECT_FALSE(PngFile::write(QImage(), folder.filePath(QStringLiteral("none.png"))));
    EXPECT_FALSE(PngFile::write(opaque, folder.filePath(QStringLiteral("no/such/folder.png"))));
}

// A fresh process (the binary run again for this test alone): what another test loaded stays out of it.
TEST(PngFile, WritingLoadsNoImageFormatPlugin) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child ends with _Exit: what it made is left as it is, and the sanitized build's leak check does
    // not count it.
    EXPECT_EXIT(
        {
            QTemporaryDir folder;
            if (loadedImageFormatPlugins() != 0) std::_Exit(2);
            if (!PngFile::write(MenuBarIcon::square(0, std::nullopt, 22), folder.filePath(QStringLiteral("a.png"))))
                std::_Exit(3);
            std::_Exit(loadedImageFormatPlugins() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
