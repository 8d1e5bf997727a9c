#include "tessaline/render/editor_configuration.hpp"

#include "tessaline/render/attribute_runs.hpp"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace tessaline {

namespace {

// A per-level value: levels below 1 take the first, levels past the list the last.
double levelValue(const std::vector<double>& values, int level, double fallback) {
    const int count = static_cast<int>(values.size());
    return count == 0 ? fallback : values[static_cast<std::size_t>(std::clamp(level, 1, count) - 1)];
}

}  // namespace

std::shared_ptr<const WikiLinkResolver> MarkdownEditorServices::defaultWikiLinks() {
    static const auto resolver = std::make_shared<const NoOpWikiLinkResolver>();
    return resolver;
}

std::shared_ptr<const EmbeddedImageProvider> MarkdownEditorServices::defaultImages() {
    static const auto provider = std::make_shared<const NoOpEmbeddedImageProvider>();
    return provider;
}

std::shared_ptr<const LatexRenderer> MarkdownEditorServices::defaultLatex() {
    static const auto renderer = std::make_shared<const LatexRenderer>();
    return renderer;
}

std::shared_ptr<const SyntaxHighlighter> MarkdownEditorServices::defaultSyntaxHighlighter() {
    static const auto highlighter = std::make_shared<const SyntaxHighlighter>();
    return highlighter;
}

std::shared_ptr<const SymbolProvider> MarkdownEditorServices::defaultSymbols() {
    static const auto symbols = std::make_shared<const BuiltInSymbols>();
    return symbols;
}

std::optional<QString> WikiLinkResolver::name(const QString&) const {
    return std::nullopt;
}

QString ListStyle::bulletGlyph(int depth) const {
    if (bulletGlyphs.empty()) return QStringLiteral("\u2022");
    return bulletGlyphs[static_cast<std::size_t>(std::clamp<int>(depth, 0, int(bulletGlyphs.size()) - 1))];
}

double HeadingStyle::fontMultiplierFor(int level) const {
    return levelValue(fontMultipliers, level, 1.0);
}

double HeadingStyle::topSpacingEmFor(int level) const {
    return levelValue(topSpacingEm, level, 0.0);
}

ThematicBreakStyle::Mark::Mark(QString t, double s) : text(std::move(t)), scale(s >= 0.01 ? s : 0.01) {}

bool wantsVerticalScroller(HeightBehavior behavior, const ScrollersPolicy& scrollers) {
    return behavior == HeightBehavior::Scrolls && scrollers.hasVerticalScroller;
}

std::vector<AttributeRun> SyntaxHighlighter::highlight(const QString&, const std::optional<QString>&) const {
    return {};
}

std::optional<LatexRenderResult> LatexRenderer::render(const QString&, LatexRenderMode, double,
                                                       const MarkdownEditorTheme&) const {
    return std::nullopt;
}

QString LatexRenderer::typeName() const {
    return QString::fromLatin1(typeid(*this).name());
}

}  // namespace tessaline
