// The icon set: every name has a drawable SVG, tinted in the colour asked; an unknown name draws nothing.
#include "Base/Log.hpp"
#include "Design/Icons.hpp"

#include <gtest/gtest.h>
#include <QPainter>
#include <QSvgRenderer>

TEST(DesignIcons, EveryNameHasAValidSvg) {
    const QStringList names = Icons::names();
    EXPECT_GE(names.size(), 35);
    for (const QString& name : names) {
        QSvgRenderer svg(Icons::resourcePath(name));
        EXPECT_TRUE(svg.isValid()) << name.toStdString();
    }
    for (const char* used :
         {"arrow.down.circle", "xmark", "ellipsis", "chevron.left", "mic.slash", "sparkle"})
        EXPECT_TRUE(Icons::contains(QString::fromLatin1(used))) << used;
}

TEST(DesignIcons, DrawsInTheGivenColourOnly) {
    const QColor red(0xB3, 0x36, 0x1C);
    const QImage image = Icons::pixmap(QStringLiteral("stop.fill"), 24, red).toImage();
    const QColor centre = image.pixelColor(12, 12);
    EXPECT_EQ(centre.rgb(), red.rgb());
    EXPECT_EQ(centre.alpha(), 255);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

// Drawn again, in another colour or at another size, and back: each draw is the one made afresh from the SVG.
TEST(DesignIcons, EachDrawMatchesAFreshRenderWhateverCameBefore) {
    const auto fresh = [](const QString& name, int size, const QColor& color) {
        QImage layer(size, size, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer svg(Icons::resourcePath(name));
        svg.render(&painter, QRectF(0, 0, size, size));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(layer.rect(), color);
        return layer;
    };
    struct Draw {
        const char* name;
        int size;
        QColor color;
    };
    const QColor red(0xB3, 0x36, 0x1C), blue(0x1C, 0x36, 0xB3);
    for (const Draw& d : {Draw{"stop.fill", 24, red}, Draw{"stop.fill", 24, red}, Draw{"stop.fill", 24, blue},
                          Draw{"stop.fill", 32, blue}, Draw{"xmark", 24, red}, Draw{"stop.fill", 24, red},
                          Draw{"stop.fill", 24, QColor(0xB3, 0x36, 0x1C, 0x80)}}) {
        const QString name = QString::fromLatin1(d.name);
        SCOPED_TRACE(d.name + std::string(" ") + std::to_string(d.size) + " " +
                     d.color.name(QColor::HexArgb).toStdString());
        const QImage drawn = Icons::pixmap(name, d.size, d.color)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(drawn, fresh(name, d.size, d.color));
    }
}

TEST(DesignIcons, UnknownNameDrawsNothingAndIsLoggedOnce) {
    Log::Capture log;
    for (int i = 0; i < 3; ++i) {
        const QImage image = Icons::pixmap(QStringLiteral("no.such.symbol"), 16, Qt::black).toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixelColor(x, y).alpha(), 0);
    }
    EXPECT_EQ(log.messages("app"), std::vector<std::string>{"no icon named no.such.symbol"});
    EXPECT_TRUE(Icons::resourcePath(QStringLiteral("no.such.symbol")).isEmpty());
}

// Drawn in one colour, a filled symbol's inner mark is a hole: the checked box's tick shows what lies
// beneath.
TEST(DesignIcons, TheCheckedBoxsTickIsCutOut) {
    const QImage image = Icons::pixmap(QStringLiteral("checkmark.square.fill"), 48, Qt::red).toImage();
    EXPECT_EQ(image.pixelColor(12, 36).alpha(), 255) << "the square is filled";
    EXPECT_EQ(image.pixelColor(27, 24).alpha(), 0) << "on the tick's long stroke";
    EXPECT_EQ(image.pixelColor(21, 30).alpha(), 0) << "at the tick's corner";
}
