// Extension registry: entries, block entries and fingerprints, literally; the built-in extensions.
#include "support.hpp"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

struct Bare : MarkdownExtension {
    QString ident;
    std::optional<BlockSyntax> block;
    explicit Bare(QString id, std::optional<BlockSyntax> b = std::nullopt)
        : ident(std::move(id)), block(std::move(b)) {}
    QString id() const override { return ident; }
    std::optional<BlockSyntax> blockSyntax() const override { return block; }
    TextAttributes contentAttributes(const MarkdownEditorTheme&) const override { return {}; }
    QString html(const QString& c) const override { return c; }
};

TEST(MarkdownBlocks, ExtensionRegistryFingerprints) {
    EXPECT_EQ(StrikethroughExtension().id(), QStringLiteral("strikethrough"));
    EXPECT_EQ(ExtensionRegistry::descriptor(StrikethroughExtension()),
              QStringLiteral("13.strikethrough,i,2.~~,2.~~,true,true,true,true"));
    EXPECT_EQ(ExtensionRegistry::descriptor(HighlightExtension()),
              QStringLiteral("9.highlight,i,2.==,2.==,true,true,true,false"));
    EXPECT_EQ(ExtensionRegistry::descriptor(ContainerExtension(Color::rgb(1, 1, 1))),
              QStringLiteral("9.container,b,3.:::"));
    EXPECT_EQ(test::builtinRegistry().fingerprint,
              QStringLiteral(
                  "13.strikethrough,i,2.~~,2.~~,true,true,true,true|9.highlight,i,2.==,2.==,true,true,true,"
                  "false|9.container,b,3.:::"));
    EXPECT_EQ(ExtensionRegistry::descriptor(Bare(QStringLiteral("x"))), QStringLiteral("1.x"));
    EXPECT_EQ(ExtensionRegistry::descriptor(Bare(QStringLiteral("e"), BlockSyntax{})),
              QStringLiteral("1.e,b,0."));

    const ExtensionRegistry none({}, DirectiveRegistry::empty());
    EXPECT_TRUE(none.fingerprint.isEmpty());
    EXPECT_TRUE(none.entries.empty());
    const auto colour = std::make_shared<ColorDirective>();
    const DirectiveRegistry directives({colour}, {});
    EXPECT_EQ(ExtensionRegistry({}, directives).fingerprint,
              QStringLiteral("~5.color,5.color,1.@,container,true"));
    // A directive list that registers nothing adds no "~" part.
    const DirectiveRegistry unregistrable({colour}, {QStringLiteral("@@")});
    EXPECT_EQ(ExtensionRegistry({std::make_shared<Bare>(QStringLiteral("x"))}, unregistrable).fingerprint,
              QStringLiteral("1.x"));
    // Colours are no part of the syntax.
    EXPECT_EQ(ExtensionRegistry({std::make_shared<ContainerExtension>(Color::rgb(9, 9, 9))}, {}).fingerprint,
              ExtensionRegistry({std::make_shared<ContainerExtension>(Color::rgb(1, 1, 1))}, {}).fingerprint);
}

TEST(MarkdownBlocks, ExtensionRegistryEntries) {
    const ExtensionRegistry reg(
        {std::make_shared<StrikethroughExtension>(), std::make_shared<StrikethroughExtension>(),
         std::make_shared<Bare>(QStringLiteral("empty"), BlockSyntax{}),
         std::make_shared<Bare>(QStringLiteral("three"), BlockSyntax{QStringLiteral(":::")}),
         std::make_shared<Bare>(QStringLiteral("two"), BlockSyntax{QStringLiteral("::")})},
        {});
    EXPECT_EQ(reg.entries.size(), 2u);
    EXPECT_EQ(reg.blockEntries.size(), 2u);
    EXPECT_EQ(reg.blockEntry(u":::x")->id, QStringLiteral("three"));
    EXPECT_EQ(reg.blockEntry(u"::x")->id, QStringLiteral("two"));
    EXPECT_EQ(reg.blockEntry(u"x"), nullptr);
    EXPECT_EQ(reg.blockEntryForID(QStringLiteral("two"))->fence, QStringLiteral("::"));
    const auto byID =
        extensionsByID({std::make_shared<Bare>(QStringLiteral("a")),
                        std::make_shared<Bare>(QStringLiteral("a"), BlockSyntax{QStringLiteral("!")})});
    EXPECT_TRUE(byID.value(QStringLiteral("a"))->blockSyntax());
}

TEST(MarkdownBlocks, BuiltInExtensionOutputs) {
    const MarkdownEditorTheme theme;
    EXPECT_EQ(ContainerExtension(Color::rgb(1, 2, 3)).html(QString()),
              QStringLiteral("<blockquote></blockquote>"));
    const auto highlight = HighlightExtension().contentAttributes(theme);
    ASSERT_EQ(highlight.size(), 1u);
    EXPECT_EQ(std::get<Color>(highlight.at(AttributeKey::MarkdownBlockBackground)),
              Color::system(Color::Role::Orange, 0.4));
    const auto strike = StrikethroughExtension().contentAttributes(theme);
    EXPECT_EQ(strike.size(), 2u);
    EXPECT_EQ(std::get<std::int64_t>(strike.at(AttributeKey::StrikethroughStyle)), 1);
    EXPECT_FALSE(MarkdownEditorTheme::defaultTheme().caret);
    EXPECT_FALSE(MarkdownEditorTheme::defaultTheme().listBullet);
    EXPECT_EQ(theme.findMatchHighlight, theme.findCurrentMatchHighlight);
}

}  // namespace
}  // namespace tessaline
