// The inline parser: one run of Markdown text to a tree of inline nodes (text, code spans, emphasis, links,
// images, wiki links, image embeds, inline LaTeX, escapes, extension and directive spans).
#pragma once

#include "tessaline/extension_registry.hpp"
#include "tessaline/text_range.hpp"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace tessaline {

enum class EmphasisKind { Italic, Bold, BoldItalic };

// Inline trees nest at most this deep; deeper content stays flat text.
inline constexpr int kMaxInlineDepth = 256;

struct InlineNode {
    enum class Kind { Text, Code, Emphasis, Link, Image, WikiLink, ImageEmbed, InlineLatex, Escape, Ext };

    Kind kind = Kind::Text;
    EmphasisKind emphasis = EmphasisKind::Italic;  // beside the kind: the two share a word
    Range range;                                   // the whole construct, markers included
    // Code: the content; Link: the text range; Image: the alt; WikiLink: the name; ImageEmbed: the target;
    // InlineLatex: the content; Escape: the escaped character; Ext: the content range.
    Range content;
    Range url;                // Link, Image
    std::optional<Range> id;  // WikiLink
    Markers markers;          // Escape: the backslash alone
    std::vector<InlineNode> children;
    QString extensionID;  // Ext: the extension's id, or "directive." and the directive's id

    Range alt() const { return content; }
    Range name() const { return content; }
    Range target() const { return content; }
    Range character() const { return content; }
    Range marker() const { return markers.empty() ? Range{} : markers.front(); }

    // The same node with every range it holds, its children's too, moved by `by`.
    InlineNode offset(qsizetype by) const;
    // The same move in place.
    void shift(qsizetype by);
    friend bool operator==(const InlineNode&, const InlineNode&) = default;
};

// What a walk over a parse is handed: each node but text, a node before its children, in the tree's order.
class InlineSink {
  public:
    // `node` comes without its children, which follow it.
    virtual void take(const InlineNode& node) = 0;

  protected:
    ~InlineSink() = default;
};

struct InlineParser {
    static std::vector<InlineNode> parse(QStringView text, const ExtensionRegistry& registry);
    // The same nodes with every range moved by `shift`: a stretch of a longer text parsed in its place.
    static std::vector<InlineNode> parse(QStringView text, const ExtensionRegistry& registry,
                                         qsizetype shift);
    // The nodes parse() makes, each handed to `sink` with its ranges moved by `shift`, without the tree
    // being made: for a reader that wants them once, in order.
    static void walk(QStringView text, const ExtensionRegistry& registry, qsizetype shift, InlineSink& sink);
    // Whether the text between two "$" reads as a formula rather than, say, an amount of money.
    static bool isLikelyLatex(QStringView content);
};

}  // namespace tessaline
