// The bar button's two looks as drawn: glyph and label inside the padding the size hint counts (centred on
// the block styles), the half-opacity dimming, the pressed look only on request, and the spinner that turns
// only while it is the glyph.
#include "Design/BarButton.hpp"
#include "Design/Theme.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using Style = BarButton::Style;
using Glyph = BarButton::Glyph;

// The button drawn alone at its size hint on a transparent image, so opacity shows as alpha.
QImage render(BarButton& button) {
    button.ensurePolished();
    button.resize(button.sizeHint());
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool differs(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) +
               std::abs(qAlpha(a) - qAlpha(b)) >
           24;
}

// The first and last columns that hold glyph or label ink: pixels unlike the background, which is the
// block's fill on its left edge's straight part or nothing for the plain style. The block's rounded
// border rows and columns are left out.
std::pair<int, int> inkColumns(const QImage& image, bool block) {
    const QRgb background = block ? image.pixel(4, image.height() / 2) : qRgba(0, 0, 0, 0);
    const int edge = block ? 3 : 0;
    int first = image.width();
    int last = -1;
    for (int y = edge; y < image.height() - edge; ++y)
        for (int x = edge; x < image.width() - edge; ++x)
            if (differs(image.pixel(x, y), background)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

int maxAlpha(const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) most = std::max(most, qAlpha(image.pixel(x, y)));
    return most;
}

TEST(BarButton, GlyphAndLabelStayInsideThePaddingTheSizeHintCounts) {
    struct Case {
        Style style;
        Glyph glyph;
        int height;
        int padding;
    };
    for (const Case& c :
         {Case{Style::filled, Glyph::none, 32, 12}, Case{Style::outlined, Glyph::none, 32, 12},
          Case{Style::quiet, Glyph::stopSquare, 32, 12}, Case{Style::quiet, Glyph::copy, 32, 12},
          Case{Style::plain, Glyph::recordDot, 40, 16}, Case{Style::plain, Glyph::spinner, 40, 16},
          Case{Style::plain, Glyph::copy, 40, 16}, Case{Style::plain, Glyph::none, 40, 16}}) {
        const bool block = c.style != Style::plain;
        BarButton button(QStringLiteral("Open note"), c.style, c.glyph);
        const QImage image = render(button);
        const auto [first, last] = inkColumns(image, block);
        const std::string what =
            std::to_string(static_cast<int>(c.style)) + "/" + std::to_string(static_cast<int>(c.glyph));
        EXPECT_EQ(image.height(), c.height) << what;
        ASSERT_LE(first, last) << what << ": nothing drawn";
        // A label's side bearings may reach a point past its advance.
        EXPECT_GE(first, c.padding - 1) << what;
        EXPECT_LE(last, image.width() - c.padding) << what;
        // The trailing padding is the leading one: the size hint counts the glyph the paint draws.
        EXPECT_LE(std::abs(first - (image.width() - 1 - last)), 2) << what;
    }
}

TEST(BarButton, DimmingHalvesTheButtonAndOnlyARequestedPressChangesIt) {
    BarButton copy(QStringLiteral("Copy"), Style::plain, Glyph::copy);
    const int full = maxAlpha(render(copy));
    copy.setDimmed(true);
    EXPECT_NEAR(maxAlpha(render(copy)), full / 2, 2);

    for (const bool dims : {false, true}) {
        BarButton button(QStringLiteral("Sign in"), Style::filled);
        button.setDimsWhilePressed(dims);
        const QImage up = render(button);
        button.setDown(true);
        EXPECT_EQ(render(button) != up, dims) << dims;
    }
}

TEST(BarButton, TheSpinnerTurnsOnlyWhileItIsTheGlyph) {
    BarButton resume(QStringLiteral("Continue recording"), Style::plain, Glyph::recordDot);
    const QImage dot = render(resume);
    resume.setGlyph(Glyph::spinner);
    const QImage before = render(resume);
    EXPECT_NE(before, dot);
    QTest::qWait(250);
    EXPECT_NE(render(resume), before) << "the spinner stands still";
    resume.setGlyph(Glyph::recordDot);
    QTest::qWait(250);
    EXPECT_EQ(render(resume), dot) << "the dot comes back as it was";
    // The dot is the danger colour at its centre: 16 in, 4.5 across, the middle row.
    EXPECT_FALSE(differs(dot.pixel(20, 20), Theme::danger.color().rgba()));
}

}  // namespace
