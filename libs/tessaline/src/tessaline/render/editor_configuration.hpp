// The editor's configuration as far as styling and drawing read it, and the services styling calls.
#pragma once

#include "tessaline/attributes.hpp"
#include "tessaline/directive_registry.hpp"
#include "tessaline/extension_registry.hpp"
#include "tessaline/render/image_embed.hpp"
#include "tessaline/theme.hpp"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tessaline {

struct AttributeRun;

// Colours code and names its font; the default one gives the code font and background and no colours.
class SyntaxHighlighter {
  public:
    virtual ~SyntaxHighlighter() = default;
    virtual FontSpec codeFont(double size) const { return {QStringLiteral("monospace"), size}; }
    virtual Color backgroundColor() const { return Color::system(Color::Role::Gray, 0.12); }
    // Foreground runs relative to the code's start; nothing when the language is unknown.
    virtual std::vector<AttributeRun> highlight(const QString& code,
                                                const std::optional<QString>& language) const;
};

struct WikiLinkResolution {
    QString id;
    bool exists = false;
};

class WikiLinkResolver {
  public:
    virtual ~WikiLinkResolver() = default;
    virtual std::optional<WikiLinkResolution> resolve(const QString& displayName, Range range) const = 0;
};

enum class LatexRenderMode { Display, Inline };

struct LatexRenderResult {
    Picture image;
    double width = 0;
    double height = 0;
    double baselineOffset = 0;
};

// Draws formulas; the default one draws none, so every formula stays source.
class LatexRenderer {
  public:
    virtual ~LatexRenderer() = default;
    virtual std::optional<LatexRenderResult> render(const QString& latex, LatexRenderMode mode,
                                                    double fontSize, const MarkdownEditorTheme& theme) const;
    // Tells renderers apart in the keys of cached pictures.
    virtual QString typeName() const;
};

// The host that has no images: every image stays source with muted markers.
class NoOpEmbeddedImageProvider : public EmbeddedImageProvider {
  public:
    QString fingerprint() const override { return QStringLiteral("none"); }
    std::optional<QImage> image(const EmbeddedImageRequest&) const override { return std::nullopt; }
};

struct MarkdownEditorServices {
    std::shared_ptr<const WikiLinkResolver> wikiLinks;
    std::shared_ptr<const EmbeddedImageProvider> images = std::make_shared<NoOpEmbeddedImageProvider>();
    std::shared_ptr<const LatexRenderer> latex = std::make_shared<LatexRenderer>();
    std::shared_ptr<const SyntaxHighlighter> syntaxHighlighter = std::make_shared<SyntaxHighlighter>();
};

struct MarkerStyle {
    double hiddenMarkerFontSize = 0.1;
    double inlineCodeMarkerAlpha = 0.5;
    double findMatchHighlightAlpha = 0.65;
};

struct CodeBlockStyle {
    double fontSizeScale = 0.85;
    double paragraphSpacing = 2;
    double horizontalIndent = 12;
};

struct InlineCodeStyle {
    double fontSizeScale = 0.85;
};

struct ListStyle {
    bool helpersEnabled = true;
    bool autoClosePairsEnabled = true;
    double indentPerLevel = 27.5;
    int maximumNestingLevel = 3;
    double extraLineHeight = 2;
    std::vector<QString> bulletGlyphs{QStringLiteral("\u2022")};
};

struct TaskCheckboxStyle {
    QString uncheckedSymbolName = QStringLiteral("square");
    QString checkedSymbolName = QStringLiteral("checkmark.square.fill");
};

struct HeadingStyle {
    enum class MarkerPlacement { Inline, LeadingMargin };
    std::vector<double> fontMultipliers{2.0, 1.5, 1.17, 1.0, 0.83, 0.67};
    std::vector<double> topSpacingEm{0.35, 0.3, 0.25, 0.2, 0.15, 0.1};
    bool bold = true;  // the weight: bold, or the font's regular weight
    MarkerPlacement markerPlacement = MarkerPlacement::Inline;
    double marginMarkerGap = 6;
};

struct ImageEmbedStyle {
    double minimumWidth = 50;
    double fallbackMaxWidth = 650;
    double unreasonableMaxWidth = 1000000;
    double paragraphSpacing = 8;
    double imageGap = 8;
};

struct BlockLatexStyle {
    double paragraphSpacingBefore = 16;
    double paragraphSpacing = 20;
};

struct BlockquoteStyle {
    double extraLineHeight = 0;
};

struct ThematicBreakStyle {
    struct Mark {
        QString text;
        double scale = 1;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    std::optional<Mark> dashMark, asteriskMark, underscoreMark;
};

struct LinkStyle {
    double activeLinkAlpha = 0.55;
    double incompleteLinkAlpha = 0.7;
};

struct ParagraphSpacingStyle {
    double spacingFactor = 0.3;
    double lineHeightExtraSpacing = 2;
};

struct TextInsets {
    double horizontal = 0;
    double vertical = 0;
};

struct MarkdownEditorConfiguration {
    MarkdownEditorTheme theme;
    MarkdownEditorServices services;
    MarkerStyle markers;
    CodeBlockStyle codeBlock;
    InlineCodeStyle inlineCode;
    ListStyle lists;
    TaskCheckboxStyle taskCheckbox;
    HeadingStyle headings;
    ImageEmbedStyle imageEmbed;
    BlockLatexStyle blockLatex;
    BlockquoteStyle blockquote;
    ThematicBreakStyle thematicBreak;
    LinkStyle link;
    ParagraphSpacingStyle paragraph;
    TextInsets textInsets;
    std::optional<double> readingWidth;
    // Tables follow a change of width while the window is being resized, or only once it ends.
    bool rendersTablesDuringLiveResize = true;
    std::vector<ExtensionPtr> extensions;
    DirectiveRegistry directives;
    // The directives themselves, searched in order by the styling of directive spans.
    std::vector<DirectivePtr> directiveDefinitions;
    DirectiveRegistrySettings directiveSettings;
};

}  // namespace tessaline
