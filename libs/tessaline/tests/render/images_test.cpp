// The image passes over a provider of pictures made here: block images in place of their source, under
// their source line while the caret is on them, and source with muted markers everywhere else.
#include "gui_app.hpp"

#include "tessaline/render/fonts.hpp"
#include "tessaline/render/markdown_ast_styler.hpp"
#include "tessaline/render/markdown_styler.hpp"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

[[maybe_unused]] auto* const kImagesEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

// Pictures by name: "wide" 2000 × 1000, "small" 20 × 10; any other name has none.
class TestPictures : public EmbeddedImageProvider {
  public:
    QString fingerprint() const override { return QStringLiteral("test-pictures"); }
    std::optional<QImage> image(const EmbeddedImageRequest& request) const override {
        const QSize size = request.name == u"wide"    ? QSize(2000, 1000)
                           : request.name == u"small" ? QSize(20, 10)
                                                      : QSize();
        if (size.isEmpty()) return std::nullopt;
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        return image;
    }
};

struct Styled {
    std::vector<AttributeRun> runs;
    MarkdownEditorConfiguration config;
};

Styled style(const QString& text, qsizetype caret, bool pictures = true, std::optional<double> width = 690) {
    Styled s;
    if (pictures) s.config.services.images = std::make_shared<TestPictures>();
    MarkdownStyler::StyleRequest request;
    request.text = &text;
    request.scopes = {{0, text.size()}};
    request.fontName = resolvedFontSpec(QString(), 13).family;
    request.fontSize = 13;
    request.caret = caret;
    request.configuration = &s.config;
    request.layoutWidth = width;
    s.runs = MarkdownStyler::styleRuns(request);
    return s;
}

// The last value a run sets for `key` on the unit at `at`, as the application order leaves it.
template <typename T>
std::optional<T> lastValue(const std::vector<AttributeRun>& runs, qsizetype at, AttributeKey key) {
    std::optional<T> out;
    for (const AttributeRun& run : runs) {
        if (!run.range.contains(at)) continue;
        const auto it = run.attributes.find(key);
        if (it != run.attributes.end() && std::holds_alternative<T>(it->second))
            out = std::get<T>(it->second);
    }
    return out;
}

std::optional<QSizeF> pictureSize(const std::vector<AttributeRun>& runs) {
    for (const AttributeRun& run : runs) {
        const auto it = run.attributes.find(AttributeKey::LatexRenderedImage);
        if (it == run.attributes.end()) continue;
        const auto b = run.attributes.find(AttributeKey::LatexImageBounds);
        if (b == run.attributes.end()) continue;
        const auto& bounds = std::get<ImageBounds>(b->second);
        return QSizeF(bounds.width, bounds.height);
    }
    return std::nullopt;
}

TEST(MarkdownImages, BlockImagesTakeTheirDisplaySize) {
    struct Case {
        const char* text;
        std::optional<QSizeF> size;
    };
    for (const Case& c : {Case{"![a](wide)", QSizeF(690, 345)}, Case{"![a](small)", QSizeF(50, 25)},
                          Case{"![[small]]", QSizeF(20, 10)}, Case{"![[small|30]]", QSizeF(50, 25)},
                          Case{"  ![a](small)  \n", QSizeF(50, 25)}}) {
        const auto s = style(QString::fromUtf8(c.text), -1);
        EXPECT_EQ(pictureSize(s.runs), c.size) << c.text;
    }
    EXPECT_EQ(pictureSize(style(QStringLiteral("![a](wide)"), -1, true, std::nullopt).runs), QSizeF(650, 325))
        << "without a column the fallback width bounds it";
}

TEST(MarkdownImages, AnInactiveBlockImageHidesItsSource) {
    const QString text = QStringLiteral("![alt](small)\nnext");
    const auto s = style(text, 16);
    EXPECT_EQ(lastValue<Range>(s.runs, 0, AttributeKey::RenderedBlockRange), (Range{0, 14}));
    for (qsizetype at : {7, 8, 11}) {  // the target is clear
        EXPECT_EQ(lastValue<Color>(s.runs, at, AttributeKey::ForegroundColor), MarkdownASTStyler::kClearColor)
            << at;
    }
    EXPECT_FALSE(lastValue<double>(s.runs, 2, AttributeKey::LatexBlockOffsetY));
}

TEST(MarkdownImages, TheActiveImageHangsBelowItsVisibleSource) {
    const QString text = QStringLiteral("![alt](small)\nnext");
    const auto s = style(text, 3);
    const ImageEmbedStyle defaults;
    const FontMetricsSpec m = fontMetrics(resolvedFontSpec(QString(), 13));
    const double line = m.ascent + m.descent + m.leading;
    EXPECT_NEAR(*lastValue<double>(s.runs, 0, AttributeKey::LatexBlockOffsetY), defaults.imageGap + line,
                0.01);
    const auto paragraph = lastValue<ParagraphStyle>(s.runs, 0, AttributeKey::Paragraph);
    ASSERT_TRUE(paragraph);
    EXPECT_DOUBLE_EQ(paragraph->paragraphSpacing, defaults.paragraphSpacing + defaults.imageGap + 25);
    const Color muted = s.config.theme.mutedText;
    for (qsizetype at : {0, 1, 5, 6, 12})
        EXPECT_EQ(lastValue<Color>(s.runs, at, AttributeKey::ForegroundColor), muted);
    EXPECT_NE(lastValue<Color>(s.runs, 8, AttributeKey::ForegroundColor), MarkdownASTStyler::kClearColor)
        << "the target shows";
}

TEST(MarkdownImages, EverythingElseStaysSourceWithMutedMarkers) {
    struct Case {
        const char* name;
        const char* text;
        bool pictures;
        qsizetype marker;  // a marker unit that is muted
    };
    for (const Case& c : {Case{"in a sentence", "see ![a](small) here", true, 4},
                          Case{"no such picture", "![a](gone)", true, 0},
                          Case{"no provider pictures", "![a](small)", false, 0},
                          Case{"embed without picture", "![[gone]]", true, 1},
                          Case{"embed in a sentence", "a ![[small]] b", true, 2}}) {
        const auto s = style(QString::fromUtf8(c.text), 50, c.pictures);
        EXPECT_FALSE(pictureSize(s.runs)) << c.name;
        bool muted = false;
        for (const AttributeRun& run : s.runs)
            if (run.range.contains(c.marker) && run.attributes.count(AttributeKey::ForegroundColor) &&
                std::get<Color>(run.attributes.at(AttributeKey::ForegroundColor)) == s.config.theme.mutedText)
                muted = true;
        EXPECT_TRUE(muted) << c.name;
    }
    const auto code = style(QStringLiteral("`![a](small)`"), 50);
    EXPECT_FALSE(pictureSize(code.runs));
    EXPECT_NE(lastValue<Color>(code.runs, 1, AttributeKey::ForegroundColor), code.config.theme.mutedText)
        << "image syntax in code gets no runs";
}

}  // namespace
}  // namespace tessaline
