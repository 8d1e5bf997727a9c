// Styling tokens: each recognised construct with its whole range, content and syntax markers, made block by
// block (memoised per block text) into one flat list; and the queries the editor asks of that list.
#pragma once

#include "tessaline/block_parser.hpp"
#include "tessaline/inline_parser.hpp"

#include <QString>
#include <QStringView>

#include <optional>
#include <set>
#include <vector>

namespace tessaline {

struct MarkdownTokenKind {
    enum class Tag {
        ExtensionSpan,
        ExtensionBlock,
        Italic,
        BoldItalic,
        Bold,
        Link,
        WikiLink,
        Heading,
        Blockquote,
        CodeBlock,
        InlineCode,
        BlockLatex,
        InlineLatex,
        ImageEmbed,
        ImageLink,
        Table,
        BackslashEscape,
    };
    Tag tag = Tag::Heading;
    QString extensionID;  // ExtensionSpan, ExtensionBlock

    friend bool operator==(const MarkdownTokenKind& a, const MarkdownTokenKind& b) {
        if (a.tag != b.tag) return false;
        return (a.tag != Tag::ExtensionSpan && a.tag != Tag::ExtensionBlock) ||
               a.extensionID == b.extensionID;
    }
};

struct LineExtent {
    qsizetype contentEnd;
    qsizetype nextStart;
};

struct MarkdownToken {
    MarkdownTokenKind kind;
    Range range;
    Range contentRange;
    Markers markerRanges;

    MarkdownToken shifted(qsizetype by) const;
    friend bool operator==(const MarkdownToken&, const MarkdownToken&) = default;

    // ---- Production ----
    static std::vector<MarkdownToken> tokens(const std::vector<Block>& blocks, QStringView text,
                                             const ExtensionRegistry& registry);
    // The tokens of a whole text through the process-wide block and token memos.
    static std::vector<MarkdownToken> tokens(const QString& text, const ExtensionRegistry& registry);
    // Block-relative tokens of one block's text, through the process-wide per-block cache.
    static std::vector<MarkdownToken> tokensForBlock(const BlockKind& kind, QStringView text,
                                                     const ExtensionRegistry& registry);
    // The same tokens for a pass over `blockCount` blocks in order: past the cache itself, not through it,
    // since each entry would be evicted by the pass's later blocks before anything asked for it again.
    static std::vector<MarkdownToken> tokensForBlockInPass(const BlockKind& kind, QStringView text,
                                                           const ExtensionRegistry& registry,
                                                           std::size_t blockCount);
    static std::vector<MarkdownToken> blockLatexTokens(QStringView text);
    static std::vector<MarkdownToken> tableTokens(QStringView text);
    static void appendTokens(const InlineNode& node, std::vector<MarkdownToken>& out);
    static LineExtent lineExtent(QStringView text, qsizetype from);
    // How many texts the per-block cache computed afresh (for tests of its memo).
    static std::size_t blockCacheMisses();

    // ---- Queries ----
    static std::set<std::size_t> activeIndices(Range selection, const std::vector<MarkdownToken>& tokens,
                                               QStringView text, bool suppressed);
    static bool intersectsAny(qsizetype location, qsizetype length, const std::vector<MarkdownToken>& tokens);
    static bool containsLocation(qsizetype location, const std::vector<MarkdownToken>& tokens);
    static bool rangeTouchesCode(qsizetype location, qsizetype length, const QString& text,
                                 const ExtensionRegistry& registry);
    static bool locationInLatex(qsizetype location, const QString& text, const ExtensionRegistry& registry);
    std::optional<Range> soleParagraphRange(QStringView text) const;
    std::optional<QString> codeBlockLanguage(QStringView text) const;
    static qsizetype backtickTripleCount(QStringView text);
    static qsizetype backtickTripleCount(QStringView text, qsizetype location, qsizetype length);
};

}  // namespace tessaline
