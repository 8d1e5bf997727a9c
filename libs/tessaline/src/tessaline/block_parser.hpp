// The block parser: cuts a whole text into a flat, gap-free list of blocks of whole lines, each of one kind,
// decided from the line that opens it (and, for fenced kinds, whether a closing line follows).
#pragma once

#include "tessaline/extension_registry.hpp"
#include "tessaline/text_range.hpp"

#include <QString>
#include <QStringView>

#include <vector>

namespace tessaline {

struct BlockKind {
    enum class Tag {
        Ext,
        Paragraph,
        Heading,
        Blockquote,
        List,
        FencedCode,
        BlockLatex,
        Table,
        ThematicBreak,
        Blank
    };
    Tag tag = Tag::Paragraph;
    QString extensionID;  // Ext only

    static BlockKind ext(QString id) { return {Tag::Ext, std::move(id)}; }
    friend bool operator==(const BlockKind& a, const BlockKind& b) {
        return a.tag == b.tag && (a.tag != Tag::Ext || a.extensionID == b.extensionID);
    }
};

struct Block {
    BlockKind kind;
    Range range;
    friend bool operator==(const Block&, const Block&) = default;

    static std::vector<Block> parse(QStringView text, const ExtensionRegistry& registry);

    // Line tests; each takes one line with its terminator.
    static bool isThematicBreakLine(QStringView line);
    static bool isHeadingLine(QStringView line);
    static bool isBlockquoteLine(QStringView line);
    static bool isListItemLine(QStringView line);
    static bool isTableRowLine(QStringView line);
    static bool isTableDelimiterLine(QStringView line);
};

// The line ranges of a text, terminators included (LF, CR, CR LF, NEL, LS, PS).
std::vector<Range> splitLines(QStringView text);

}  // namespace tessaline
