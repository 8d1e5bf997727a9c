// Shared builders of the engine's tests: registries, ranges, and readable dumps of results.
#pragma once

#include "tessaline/block_parser.hpp"
#include "tessaline/extension_registry.hpp"
#include "tessaline/inline_parser.hpp"
#include "tessaline/markdown_token.hpp"

#include <QString>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tessaline::test {

inline ExtensionRegistry builtinRegistry(std::vector<DirectivePtr> directives = {}) {
    std::vector<ExtensionPtr> extensions{std::make_shared<StrikethroughExtension>(),
                                         std::make_shared<HighlightExtension>(),
                                         std::make_shared<ContainerExtension>(Color::rgb(1, 2, 3))};
    return ExtensionRegistry(extensions, DirectiveRegistry(directives, {}));
}

inline ExtensionRegistry directiveRegistry() {
    return builtinRegistry({std::make_shared<FontDirective>(), std::make_shared<ColorDirective>()});
}

inline std::string kindName(const BlockKind& k) {
    using T = BlockKind::Tag;
    switch (k.tag) {
        case T::Ext:
            return "ext:" + k.extensionID.toStdString();
        case T::Paragraph:
            return "paragraph";
        case T::Heading:
            return "heading";
        case T::Blockquote:
            return "blockquote";
        case T::List:
            return "list";
        case T::FencedCode:
            return "fencedCode";
        case T::BlockLatex:
            return "blockLatex";
        case T::Table:
            return "table";
        case T::ThematicBreak:
            return "thematicBreak";
        case T::Blank:
            return "blank";
    }
    return "?";
}

inline std::string rangeText(Range r) {
    return "[" + std::to_string(r.location) + "," + std::to_string(r.end()) + ")";
}

// "paragraph[0,4) blank[4,5)"
inline std::string dumpBlocks(const std::vector<Block>& blocks) {
    std::string out;
    for (const auto& b : blocks) out += (out.empty() ? "" : " ") + kindName(b.kind) + rangeText(b.range);
    return out;
}

inline std::string tokenKindName(const MarkdownTokenKind& k) {
    using T = MarkdownTokenKind::Tag;
    static const char* names[] = {"extensionSpan", "extensionBlock", "italic",      "boldItalic", "bold",
                                  "link",          "wikiLink",       "heading",     "blockquote", "codeBlock",
                                  "inlineCode",    "blockLatex",     "inlineLatex", "imageEmbed", "imageLink",
                                  "table",         "backslashEscape"};
    std::string s = names[int(k.tag)];
    if (k.tag == T::ExtensionSpan || k.tag == T::ExtensionBlock) s += ":" + k.extensionID.toStdString();
    return s;
}

// "heading[0,8) c[3,8) m[0,2)[2,3)"
inline std::string dumpToken(const MarkdownToken& t) {
    std::string s = tokenKindName(t.kind) + rangeText(t.range) + " c" + rangeText(t.contentRange) + " m";
    for (const Range m : t.markerRanges) s += rangeText(m);
    return s;
}

inline std::string dumpTokens(const std::vector<MarkdownToken>& tokens) {
    std::string out;
    for (const auto& t : tokens) out += (out.empty() ? "" : " | ") + dumpToken(t);
    return out;
}

// "italic[0,6)(text[1,5))"
inline std::string dumpInlines(const InlineNodes& nodes) {
    using K = InlineNode::Kind;
    std::string out;
    for (const auto& n : nodes) {
        if (!out.empty()) out += " ";
        switch (n.kind) {
            case K::Text:
                out += "text";
                break;
            case K::Code:
                out += "code";
                break;
            case K::Emphasis:
                out += n.emphasis == EmphasisKind::Italic ? "italic"
                       : n.emphasis == EmphasisKind::Bold ? "bold"
                                                          : "boldItalic";
                break;
            case K::Link:
                out += "link";
                break;
            case K::Image:
                out += "image";
                break;
            case K::WikiLink:
                out += "wikiLink";
                break;
            case K::ImageEmbed:
                out += "imageEmbed";
                break;
            case K::InlineLatex:
                out += "inlineLatex";
                break;
            case K::Escape:
                out += "escape";
                break;
            case K::Ext:
                out += "ext:" + n.extensionID->toStdString();
                break;
        }
        out += rangeText(n.range);
        if (!n.children.empty()) out += "(" + dumpInlines(n.children) + ")";
    }
    return out;
}

}  // namespace tessaline::test
