// The block tree: one node per block but blank ones, with inline content where the kind has it, list
// blocks split into items and extension blocks into fences and content. A scope limits the work to the
// blocks it meets.
#pragma once

#include "tessaline/block_parser.hpp"
#include "tessaline/inline_parser.hpp"

#include <optional>
#include <vector>

namespace tessaline {

// Fields ordered so the flags share one word.
struct ListItem {
    Range range;
    Range marker;
    std::optional<std::int64_t> number;
    std::optional<Range> checkbox;
    qsizetype indent = 0;
    Range contentRange;
    InlineNodes inlines;
    bool ordered = false;
    bool checked = false;
    friend bool operator==(const ListItem&, const ListItem&) = default;
};

// A list's items; a parse cuts them from its arena, as it does its inline lists.
using ListItems = std::vector<ListItem, ArenaAllocator<ListItem>>;

struct ExtensionBlockNode {
    QString extensionID;
    Range range;
    Range openFence;
    std::optional<Range> closeFence;
    Range contentRange;
    InlineNodes inlines;
    friend bool operator==(const ExtensionBlockNode&, const ExtensionBlockNode&) = default;
};

struct BlockNode {
    enum class Kind {
        Paragraph,
        Heading,
        Blockquote,
        List,
        CodeBlock,
        BlockLatex,
        Table,
        ThematicBreak,
        Blank,
        Ext
    };
    Kind kind = Kind::Paragraph;
    int level = 0;  // Heading; beside the kind, the two share a word
    Range range;
    std::vector<Range> markers;  // Heading
    InlineNodes inlines;
    ListItems items;                          // List
    OutOfLine<ExtensionBlockNode> extension;  // Ext
    friend bool operator==(const BlockNode&, const BlockNode&) = default;

    static std::vector<BlockNode> parseDocument(const QString& text,
                                                const std::optional<std::vector<Block>>& blocks,
                                                const std::optional<std::vector<Range>>& scope,
                                                const ExtensionRegistry& registry);
    // The same over blocks the caller holds, read in place.
    static std::vector<BlockNode> parseDocument(const QString& text, const std::vector<Block>& blocks,
                                                const std::optional<std::vector<Range>>& scope,
                                                const ExtensionRegistry& registry);
    // One block's node with all its inline content, as a document parse without a scope makes it.
    static BlockNode parseBlock(QStringView text, const Block& block, const ExtensionRegistry& registry);
};

}  // namespace tessaline
