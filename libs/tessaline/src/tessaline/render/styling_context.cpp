#include "tessaline/render/styling_context.hpp"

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
    std::size_t begin = 0;
    while (begin < tokens.size() && tokens[begin].second->range.end() <= lo) ++begin;
    std::size_t end = begin;
    while (end < tokens.size() && tokens[end].second->range.location < hi) ++end;
    return {tokens.begin() + std::ptrdiff_t(begin), tokens.begin() + std::ptrdiff_t(end)};
}

}  // namespace tessaline::MarkdownStyler
