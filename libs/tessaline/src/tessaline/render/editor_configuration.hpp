// The editor's configuration as far as styling and drawing read it, and the services styling calls.
#pragma once

#include "tessaline/attributes.hpp"
#include "tessaline/directive_registry.hpp"
#include "tessaline/extension_registry.hpp"
#include "tessaline/render/image_embed.hpp"
#include "tessaline/render/symbols.hpp"
#include "tessaline/theme.hpp"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tessaline {

struct AttributeRun;

// Colours code and names its font; the default one gives the code font, no background and no colours.
class SyntaxHighlighter {
  public:
    virtual ~SyntaxHighlighter() = default;
    virtual FontSpec codeFont(double size) const { return {QStringLiteral("monospace"), size}; }
    virtual Color backgroundColor() const { return Color::system(Color::Role::TextBackground, 0); }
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
    // The display name of a node id, or nothing.
    virtual std::optional<QString> name(const QString& id) const;
    // Changes whenever the answers may have changed.
    virtual QString fingerprint() const { return QStringLiteral("0"); }
};

// The host without wiki links: nothing resolves.
class NoOpWikiLinkResolver : public WikiLinkResolver {
  public:
    std::optional<WikiLinkResolution> resolve(const QString&, Range) const override { return std::nullopt; }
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
    QString fingerprint() const override { return QStringLiteral("0"); }
    std::optional<QImage> image(const EmbeddedImageRequest&) const override { return std::nullopt; }
};

// The defaults are one object each for the process, so configurations made apart compare equal.
struct MarkdownEditorServices {
    std::shared_ptr<const WikiLinkResolver> wikiLinks = defaultWikiLinks();
    std::shared_ptr<const EmbeddedImageProvider> images = defaultImages();
    std::shared_ptr<const LatexRenderer> latex = defaultLatex();
    std::shared_ptr<const SyntaxHighlighter> syntaxHighlighter = defaultSyntaxHighlighter();
    // Task boxes and directive symbols, by name.
    std::shared_ptr<const SymbolProvider> symbols = defaultSymbols();

    static std::shared_ptr<const WikiLinkResolver> defaultWikiLinks();
    static std::shared_ptr<const EmbeddedImageProvider> defaultImages();
    static std::shared_ptr<const LatexRenderer> defaultLatex();
    static std::shared_ptr<const SyntaxHighlighter> defaultSyntaxHighlighter();
    static std::shared_ptr<const SymbolProvider> defaultSymbols();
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
    // The glyph for a nesting depth: the first below 0, the last past the end, "•" without any.
    QString bulletGlyph(int depth) const;
};

// The symbols of a task box, by name; a name the symbol set lacks falls back to these defaults.
struct TaskCheckboxStyle {
    QString uncheckedSymbolName = QStringLiteral("square");
    QString checkedSymbolName = QStringLiteral("checkmark.square.fill");
};

struct HeadingStyle {
    enum class MarkerPlacement { Inline, LeadingMargin };
    std::vector<double> fontMultipliers{2.0, 1.5, 1.17, 1.0, 0.83, 0.67};
    std::vector<double> topSpacingEm{0.35, 0.3, 0.25, 0.2, 0.15, 0.1};
    int weight = 700;  // of the heading text, on the 100 … 900 scale
    MarkerPlacement markerPlacement = MarkerPlacement::Inline;
    double marginMarkerGap = 6;
    // The values of a level 1 … 6, the level clamped to the list.
    double fontMultiplierFor(int level) const;
    double topSpacingEmFor(int level) const;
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
    double singleLetterPaddingBottom = 1;
};

// Inline formulas carry no settings.
struct InlineLatexStyle {};

struct BlockquoteStyle {
    double extraLineHeight = 0;
};

struct ThematicBreakStyle {
    struct Mark {
        Mark(QString text, double scale = 1);
        Mark(const char* text) : Mark(QString::fromUtf8(text)) {}
        QString text;
        double scale = 1;  // at least 0.01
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

// Extra scroll room below the text while the editor scrolls itself, so its last lines can come up
// towards the middle of the visible area.
struct OverscrollPolicy {
    double percent = 0.5;  // of the visible height
    double maxPoints = 450;
    double minPoints = 40;
    // Text filling this fraction of the visible height starts the overscroll; it grows to full over the
    // next `activationRangeFraction`.
    double activationStartFraction = 0.15;
    double activationRangeFraction = 0.85;
};

// Scrolling while a selection is dragged past the visible edge.
struct DragSelectionPolicy {
    double movementThreshold = 5;
    double edgeTriggerDistance = 5;
    double scrollStepPerTick = 12;
    double ticksPerSecond = 60;
};

struct SafeAreaInsets {
    double top = 0;
    double leading = 0;
    double trailing = 0;
    double bottom = 0;
};

struct ScrollersPolicy {
    bool hasVerticalScroller = true;
    bool hasHorizontalScroller = false;
    bool autohidesScrollers = true;
    static constexpr ScrollersPolicy vertical() { return {true, false, true}; }
    static constexpr ScrollersPolicy hidden() { return {false, false, true}; }
    static constexpr ScrollersPolicy both() { return {true, true, true}; }
    static constexpr ScrollersPolicy alwaysVisible() { return {true, false, false}; }
};

struct SpellCheckingPolicy {
    bool continuousSpellChecking = true;
    bool grammarChecking = true;
    bool automaticSpellingCorrection = true;
    bool automaticQuoteSubstitution = true;
    friend bool operator==(const SpellCheckingPolicy&, const SpellCheckingPolicy&) = default;
};

// The editor scrolls in its own scroll view, or grows to its content (and has no overscroll).
enum class HeightBehavior { Scrolls, FitsContent };
bool wantsVerticalScroller(HeightBehavior behavior, const ScrollersPolicy& scrollers);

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
    InlineLatexStyle inlineLatex;
    BlockquoteStyle blockquote;
    ThematicBreakStyle thematicBreak;
    LinkStyle link;
    ParagraphSpacingStyle paragraph;
    OverscrollPolicy overscroll;
    DragSelectionPolicy dragSelection;
    SafeAreaInsets safeAreaInsets;
    ScrollersPolicy scrollers;
    TextInsets textInsets;
    std::optional<double> readingWidth;
    // Tables follow a change of width while the window is being resized, or only once it ends.
    bool rendersTablesDuringLiveResize = true;
    SpellCheckingPolicy spellChecking;
    HeightBehavior heightBehavior = HeightBehavior::Scrolls;
    std::vector<ExtensionPtr> extensions;
    DirectiveRegistry directives;
    // The directives themselves, searched in order by the styling of directive spans.
    std::vector<DirectivePtr> directiveDefinitions;
    DirectiveRegistrySettings directiveSettings;
};

}  // namespace tessaline
