// What the token-driven passes (formulas, tables) read of one styling pass: the text and its tokens, which
// of them the caret touches, the base fonts, the scope and the column the pictures must fit.
#pragma once

#include "tessaline/markdown_token.hpp"
#include "tessaline/render/editor_configuration.hpp"

#include <QPalette>

#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tessaline::MarkdownStyler {

using IndexedToken = std::pair<std::size_t, const MarkdownToken*>;

struct StylingContext {
    const QString* nsText = nullptr;
    const std::vector<MarkdownToken>* tokens = nullptr;
    std::vector<MarkdownToken> codeTokens;
    std::set<std::size_t> activeTokenIndices;
    FontSpec baseFont;
    double baseDefaultLineHeight = 0;
    Color codeBackgroundColor;
    FontSpec latexMarkerFont;
    const MarkdownEditorConfiguration* configuration = nullptr;
    std::optional<std::pair<qsizetype, qsizetype>> scopeBounds;
    // The text column's width, when it is laid out.
    std::optional<double> layoutWidth;
    // The appearance colour roles resolve against.
    QPalette palette;
    // The node identifier of the wiki link or embed at a range; nothing when unresolved.
    std::function<std::optional<QString>(Range)> wikiLinkIDProvider;
    // The tokens are a stretch of the note: a pass that needs the whole note's tokens says so instead of
    // giving runs, and is run again over them.
    bool tokensAreStretch = false;
    mutable bool needsWholeNote = false;

    std::vector<IndexedToken> tokensOf(MarkdownTokenKind::Tag tag) const;
    std::vector<IndexedToken> tableTokens() const { return tokensOf(MarkdownTokenKind::Tag::Table); }
    std::vector<IndexedToken> blockLatexTokens() const {
        return tokensOf(MarkdownTokenKind::Tag::BlockLatex);
    }
    std::vector<IndexedToken> inlineLatexTokens() const {
        return tokensOf(MarkdownTokenKind::Tag::InlineLatex);
    }
    std::vector<IndexedToken> imageEmbedTokens() const {
        return tokensOf(MarkdownTokenKind::Tag::ImageEmbed);
    }
    std::vector<IndexedToken> imageLinkTokens() const { return tokensOf(MarkdownTokenKind::Tag::ImageLink); }
    // The token's range meets a code token's (an empty range: lies in it or at either end).
    bool inCode(const MarkdownToken& token) const;
    bool isActive(std::size_t index) const { return activeTokenIndices.count(index) > 0; }
    // The tokens of a pass: those that can meet the scope when there is one, else all.
    std::vector<IndexedToken> ofPass(std::vector<IndexedToken> tokens) const;
};

// The contiguous part of an ordered list whose tokens can overlap [lo, hi).
std::vector<IndexedToken> scopedSlice(const std::vector<IndexedToken>& tokens, qsizetype lo, qsizetype hi);

}  // namespace tessaline::MarkdownStyler
