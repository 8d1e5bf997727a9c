#include "gui_app.hpp"

#include "tessaline/render/editor_configuration.hpp"
#include "tessaline/render/fonts.hpp"
#include "tessaline/render/image_embed.hpp"
#include "tessaline/render/markdown_ast_styler.hpp"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

[[maybe_unused]] auto* const kPicturesEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

TEST(MarkdownPicturesEmbeds, ReadingAndWritingBack) {
    for (const char* rejected : {"![[ ]]", "![[|640]]", "![[]]"}) {
        EXPECT_FALSE(ImageEmbedReference::parse(QString::fromLatin1(rejected))) << rejected;
    }
    struct Case {
        const char* text;
        std::optional<double> width;
    };
    for (const Case& c : {Case{"![[img|]]", std::nullopt}, Case{"![[img|0]]", std::nullopt},
                          Case{"![[img|-5]]", std::nullopt}, Case{"![[img|wide]]", std::nullopt},
                          Case{"![[img|640|320]]", 640.0}, Case{"![[ img | 12.5 ]]", 12.5}}) {
        const auto r = ImageEmbedReference::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->name, QStringLiteral("img"));
        EXPECT_EQ(r->requestedWidth, c.width) << c.text;
    }
    const QString lower = QStringLiteral("5f0c6a9e-2b1d-4c3e-9a8b-7d6e5f4a3b2c");
    const auto both =
        ImageEmbedReference::parse(QStringLiteral("![[img|640|") + lower + QStringLiteral("]]"));
    ASSERT_TRUE(both && both->nodeID);
    EXPECT_EQ(both->markdown(), QStringLiteral("![[img|") + lower.toUpper() + QStringLiteral("|640]]"));
    EXPECT_EQ((ImageEmbedReference{QStringLiteral("a"), std::nullopt, 12.5}).markdown(),
              QStringLiteral("![[a|12.5]]"));
    EXPECT_EQ((ImageEmbedReference{QStringLiteral("a"), std::nullopt, 0.1 + 0.2}).markdown(),
              QStringLiteral("![[a|0.30000000000000004]]"))
        << "the shortest form that reads back to the same double";
    EXPECT_EQ(ImageEmbedReference::parse(QStringLiteral("![[a]] and ![[b]]"))->name,
              QStringLiteral("a]] and ![[b"));

    std::vector<QString> order;
    const QString replaced = ImageEmbedReference::replacingEmbeds(
        QStringLiteral("x ![[a|10]] y ![[ ]] z ![[b]]"), [&](const ImageEmbedReference& r) {
            order.push_back(r.name);
            return QStringLiteral("<") + r.name + QStringLiteral(">");
        });
    EXPECT_EQ(replaced, QStringLiteral("x <a> y ![[ ]] z <b>"));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("b"), QStringLiteral("a")}));
}

class CountingProvider : public EmbeddedImageProvider {
  public:
    QString print = QStringLiteral("one");
    mutable int asked = 0;
    QString fingerprint() const override { return print; }
    std::optional<QImage> image(const EmbeddedImageRequest& request) const override {
        ++asked;
        if (request.name == QStringLiteral("missing")) return std::nullopt;
        return QImage(4, 4, QImage::Format_ARGB32);
    }
};

TEST(MarkdownPicturesEmbeds, CacheKeepsImagesUntilTheFingerprintChanges) {
    CountingProvider provider;
    auto& cache = EmbeddedImageCache::shared();
    const ImageEmbedReference a{QStringLiteral("a"), std::nullopt, 100};
    const ImageEmbedReference wider{QStringLiteral("a"), std::nullopt, 300};
    const ImageEmbedReference missing{QStringLiteral("missing"), std::nullopt, std::nullopt};
    EXPECT_TRUE(cache.image(a, provider));
    EXPECT_TRUE(cache.image(wider, provider)) << "the width is not part of the key";
    EXPECT_EQ(provider.asked, 1);
    EXPECT_FALSE(cache.image(missing, provider));
    EXPECT_FALSE(cache.image(missing, provider));
    EXPECT_EQ(provider.asked, 3) << "a missing image is asked for again";
    provider.print = QStringLiteral("two");
    EXPECT_TRUE(cache.image(a, provider));
    EXPECT_EQ(provider.asked, 4);
}

TEST(MarkdownPicturesGeometry, DisplaySizes) {
    const ImageEmbedStyle style;
    struct Case {
        QSizeF natural;
        bool link;
        std::optional<double> requested, container;
        QSizeF want;
    };
    const std::vector<Case> cases{
        {{2000, 1000}, false, std::nullopt, 700, {690, 345}},
        {{20, 10}, true, std::nullopt, 700, {50, 25}},
        {{20, 10}, false, std::nullopt, 700, {20, 10}},
        {{20, 10}, false, 30.0, 700, {50, 25}},
        {{2000, 1000}, false, std::nullopt, std::nullopt, {650, 325}},
        {{2000, 1000}, false, std::nullopt, 2e6, {650, 325}},
        {{0, 10}, true, std::nullopt, 700, {0, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(imageDisplaySize(c.natural, c.link, c.requested, c.container, 5, style), c.want)
            << c.natural.width() << "x" << c.natural.height();
    }
}

TEST(MarkdownPicturesGeometry, TaskCheckboxSideIsCappedByTheLineBox) {
    for (double size : {8.0, 13.0, 14.0, 30.0}) {
        const FontSpec font = resolvedFontSpec(QString(), size);
        const FontMetricsSpec m = fontMetrics(font);
        const double h = std::max(std::ceil(m.ascent + m.descent), 1.0);
        const double w = textWidth(QStringLiteral("[ ]"), font);
        const double side = MarkdownASTStyler::taskCheckboxSide(font);
        EXPECT_DOUBLE_EQ(side, std::max(std::min(std::floor(w * 1.2), std::floor(h * 1.2)), 1.0)) << size;
        EXPECT_LE(side, std::floor(h * 1.2));
    }
    EXPECT_GE(MarkdownASTStyler::taskCheckboxSide(resolvedFontSpec(QString(), 0.1)), 1);
}

}  // namespace
}  // namespace tessaline
