// The tree-driven styler: the block tree and its inline nodes to attribute runs. Syntax of the construct
// under the caret is muted, elsewhere it is hidden (kerned to no width or made clear) or tagged with a
// decoration the layout draws. Operations only append to the caller's run list.
#pragma once

#include "tessaline/block_tree.hpp"
#include "tessaline/render/attribute_runs.hpp"
#include "tessaline/render/editor_configuration.hpp"

#include <QHash>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tessaline::MarkdownASTStyler {

using Runs = std::vector<AttributeRun>;

inline constexpr Color kClearColor = Color::rgb(0, 0, 0, 0);

// Ranges kept sorted and merged, so that whether a range meets any of them is found by halving.
class SortedRanges {
  public:
    SortedRanges() = default;
    explicit SortedRanges(std::vector<Range> ranges);
    // Some range shares at least one unit with `r`.
    bool meets(Range r) const;
    const std::vector<Range>& ranges() const { return merged_; }

  private:
    std::vector<Range> merged_;
};

struct Ctx {
    QString ns;
    QString fontName;
    FontSpec baseFont;
    double baseLineHeight = 0;
    double baseParagraphSpacing = 0;
    FontSpec codeFont;
    Color codeBackground;
    ParagraphStyle codeParagraphStyle;
    FontSpec inlineMarkerFont;
    qsizetype caret = -1;
    std::optional<Range> selection;
    const MarkdownEditorConfiguration* config = nullptr;
    QHash<QString, ExtensionPtr> extensionsByID;
    std::function<std::optional<QString>(Range)> wikiLinkID;
    std::optional<std::vector<Range>> scopedRanges;
    // The scope ranges sorted, for meetsScope; set with them by setScope.
    std::optional<SortedRanges> scopeIndex;
    std::map<qsizetype, std::int64_t> orderedDisplayNumbers;

    // The caret is in the range, or right after it on the same line.
    bool isActive(Range r) const;
    bool meetsScope(Range r) const;
    void setScope(std::optional<std::vector<Range>> ranges);
};

// The paragraph range around `r`: from its paragraph's start through the terminator of its last paragraph.
Range paragraphRange(const QString& text, Range r);

FontSpec headingFont(int level, const Ctx& ctx);
bool headingMarkerFitsMargin(const Markers& markers, const FontSpec& font, const Ctx& ctx);
void styleHeading(const BlockNode& node, const FontSpec& font, const Ctx& ctx, Runs& runs);
void styleBlockquote(Range range, const Ctx& ctx, Runs& runs);

struct CodeFenceLayout {
    Range whole, open, content, close;
    std::optional<QString> language;
};
CodeFenceLayout fenceLayout(Range block, const QString& text);
void styleCodeBlock(Range range, const Ctx& ctx, Runs& runs);
void styleThematicBreak(Range range, const Ctx& ctx, Runs& runs);
void styleExtensionBlock(const ExtensionBlockNode& node, const Ctx& ctx, Runs& runs);

void styleInlines(const InlineNodes& nodes, const FontSpec& font, const Ctx& ctx, Runs& runs);
void styleWikiLink(Range range, Range name, const Markers& markers, const Ctx& ctx, Runs& runs);

void styleListItem(const ListItem& item, std::optional<std::int64_t> displayNumber, const Ctx& ctx,
                   Runs& runs);
void styleTaskCheckbox(const ListItem& item, Range checkbox, const Ctx& ctx, Runs& runs);
std::map<qsizetype, std::int64_t> orderedDisplayNumbers(const std::vector<BlockNode>& blocks,
                                                        const QString& text);
std::map<qsizetype, std::int64_t> listCounters(qsizetype before, const QString& text);
// The side of the drawn task box for a font.
double taskCheckboxSide(const FontSpec& font);

void hideInactiveMarkers(const std::vector<BlockNode>& blocks, const Ctx& ctx, Runs& runs);
void hideInlineMarkers(const InlineNodes& nodes, const Ctx& ctx, bool insideActive, Runs& runs);
std::vector<Range> codeRanges(const std::vector<BlockNode>& blocks);
std::vector<Range> taskCheckboxRanges(const std::vector<BlockNode>& blocks);
std::vector<Range> linkRanges(const std::vector<BlockNode>& blocks);
struct DetectedLink {
    Range range;
    QString url;
};
// Bare URLs in a range of the text.
std::vector<DetectedLink> detectLinks(const QString& text, Range range);
void addDetectedLink(const DetectedLink& match, const SortedRanges& codeRanges,
                     const SortedRanges& linkRanges, Runs& runs);
// The shapes of an unfinished link, styled in this order: "[]", "[[]]", "[name" to the end, "[name]" with
// no "(" after it, "[name](url" to the end and "[name]()". A name or a url stops at a line break; "to the
// end" allows one final "\n" after it.
enum class UnfinishedLink { EmptyBrackets, EmptyWikiLink, OpenName, ClosedName, OpenUrl, EmptyUrl };
// The places of one shape in `text`, searched from the start, each search going on after the last found.
std::vector<Range> unfinishedLinks(QStringView text, UnfinishedLink shape);
void styleIncompleteLinks(const Ctx& ctx, const SortedRanges& codeRanges, const SortedRanges& checkboxRanges,
                          Runs& runs);

void styleBlock(const BlockNode& node, const FontSpec& font, const Ctx& ctx, Runs& runs);
// Steps 3 to 7 of a pass over a parsed tree: block styling, marker hiding, detected and unfinished links.
void stylePass(const std::vector<BlockNode>& blocks, const Ctx& ctx, Runs& runs);

}  // namespace tessaline::MarkdownASTStyler
