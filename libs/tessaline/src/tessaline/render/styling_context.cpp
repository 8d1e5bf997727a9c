#include "tessaline/render/styling_context.hpp"

#include <algorithm>

namespace tessaline::MarkdownStyler {

std::vector<IndexedToken> StylingContext::tokensOf(MarkdownTokenKind::Tag tag) const {
    std::vector<IndexedToken> out;
    if (!tokens) return out;
    for (std::size_t i = 0; i < tokens->size(); ++i) {
        if ((*tokens)[i].kind.tag == tag) out.push_back({i, &(*tokens)[i]});
    }
    return out;
}

bool StylingContext::inCode(const MarkdownToken& token) const {
    const Range r = token.range;
    for (const MarkdownToken& code : codeTokens) {
        const Range c = code.range;
        if (r.length > 0 ? (r.location < c.end() && c.location < r.end())
                         : (r.location >= c.location && r.location <= c.end())) {
            return true;
        }
    }
    return false;
}

std::vector<IndexedToken> StylingContext::ofPass(std::vector<IndexedToken> list) const {
    if (!scopeBounds) return list;
    return scopedSlice(list, scopeBounds->first, scopeBounds->second);
}

std::vector<IndexedToken> scopedSlice(const std::vector<IndexedToken>& tokens, qsizetype lo, qsizetype hi) {
    // Tokens of one kind do not overlap, so both their starts and their ends ascend.
    const auto begin = std::partition_point(
        tokens.begin(), tokens.end(), [&](const IndexedToken& t) { return t.second->range.end() <= lo; });
    const auto end = std::partition_point(
        begin, tokens.end(), [&](const IndexedToken& t) { return t.second->range.location < hi; });
    return {begin, end};
}

}  // namespace tessaline::MarkdownStyler
