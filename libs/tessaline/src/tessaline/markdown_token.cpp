#include "tessaline/markdown_token.hpp"

#include "tessaline/document_parse_state.hpp"
#include "tessaline/text_units.hpp"

#include <QHash>

#include <atomic>
#include <deque>
#include <mutex>

namespace tessaline {

using Tag = MarkdownTokenKind::Tag;

MarkdownToken MarkdownToken::shifted(qsizetype by) const {
    MarkdownToken t = *this;
    t.range.location += by;
    t.contentRange.location += by;
    for (Range& m : t.markerRanges) m.location += by;
    return t;
}

LineExtent MarkdownToken::lineExtent(QStringView text, qsizetype p) {
    const qsizetype e = scanForward(text, p, [](char16_t u) { return u == u'\n' || u == u'\r'; });
    if (e >= text.size()) return {e, e};
    if (text[e] == u'\r' && e + 1 < text.size() && text[e + 1] == u'\n') return {e, e + 2};
    return {e, e + 1};
}

namespace {

// The block-level tokens of each kind, appended to `out` moved by `shift`: a block's tokens go straight
// into the document's list instead of through a list of their own.
void appendHeading(QStringView text, qsizetype shift, std::vector<MarkdownToken>& out) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    qsizetype j = i;
    while (j < text.size() && text[j] == u'#') ++j;
    if (j == i || j - i > 6 || j >= text.size() || text[j] != u' ') return;
    qsizetype k = j;
    while (k < text.size() && text[k] == u' ') ++k;
    const qsizetype b = MarkdownToken::lineExtent(text, 0).contentEnd;
    MarkdownToken t{{Tag::Heading, {}}, {i, b - i}, {k, std::max<qsizetype>(b - k, 0)}, {{i, j - i}, {j, 1}}};
    if (k >= b) t.contentRange = {k, 0};
    out.push_back(t.shifted(shift));
}

void appendBlockquote(QStringView text, qsizetype shift, std::vector<MarkdownToken>& out) {
    for (qsizetype s = 0; s < text.size();) {
        const LineExtent ext = MarkdownToken::lineExtent(text, s);
        const qsizetype t = ext.contentEnd;
        if (t > s) {
            qsizetype e = s;
            while (e < t && e - s < 3 && (text[e] == u' ' || text[e] == u'\t')) ++e;
            if (e < t && text[e] == u'>') {
                qsizetype i = e;
                while (i < t && text[i] == u'>') {
                    ++i;
                    if (i < t && (text[i] == u' ' || text[i] == u'\t')) ++i;
                }
                out.push_back(
                    {{Tag::Blockquote, {}}, {s + shift, t - s}, {i + shift, t - i}, {{e + shift, i - e}}});
            }
        }
        if (ext.nextStart <= s) break;
        s = ext.nextStart;
    }
}

void appendCodeBlock(QStringView text, qsizetype shift, std::vector<MarkdownToken>& out) {
    if (text.size() <= 2) return;
    const qsizetype b = MarkdownToken::lineExtent(text, 0).nextStart;
    for (qsizetype s = b; s < text.size();) {
        if (text.mid(s).startsWith(u"```")) {
            out.push_back(
                MarkdownToken{{Tag::CodeBlock, {}}, {0, s + 3}, {b, s - b}, {{0, b}, {s, 3}}}.shifted(shift));
            return;
        }
        const qsizetype next = MarkdownToken::lineExtent(text, s).nextStart;
        if (next <= s) break;
        s = next;
    }
}

void appendBlockLatex(QStringView text, qsizetype shift, std::vector<MarkdownToken>& out) {
    const qsizetype n = text.size();
    if (n < 2) return;
    for (qsizetype p = 0; p + 1 < n;) {
        if (text[p] == u'$' && text[p + 1] == u'$' && (p == 0 || text[p - 1] != u'$')) {
            const qsizetype q = text.indexOf(u"$$", p + 3);
            if (q > p + 2) {
                out.push_back(
                    MarkdownToken{{Tag::BlockLatex, {}}, {p, q + 2 - p}, {p + 2, q - p - 2}, {{p, 2}, {q, 2}}}
                        .shifted(shift));
                p = q + 2;
                continue;
            }
        }
        ++p;
    }
}

bool tableRow(QStringView text, qsizetype s, qsizetype t) {
    while (s < t && (text[s] == u' ' || text[s] == u'\t')) ++s;
    if (s >= t || text[s] != u'|') return false;
    while (t > s && (text[t - 1] == u' ' || text[t - 1] == u'\t')) --t;
    return t - s >= 3 && text[t - 1] == u'|';
}

bool delimiterRow(QStringView text, qsizetype s, qsizetype t) {
    if (!tableRow(text, s, t)) return false;
    while (text[s] != u'|') ++s;
    while (text[t - 1] != u'|') --t;
    for (qsizetype i = s + 1; i < t - 1; ++i) {
        const char16_t u = text[i].unicode();
        if (u != u'-' && u != u':' && u != u'|' && u != u' ' && u != u'\t') return false;
    }
    return true;
}

void appendTables(QStringView text, qsizetype shift, std::vector<MarkdownToken>& out) {
    if (!text.contains(u'|')) return;  // every row opens with one
    for (qsizetype s = 0; s < text.size();) {
        const LineExtent l1 = MarkdownToken::lineExtent(text, s);
        if (tableRow(text, s, l1.contentEnd) && l1.nextStart < text.size()) {
            const LineExtent l2 = MarkdownToken::lineExtent(text, l1.nextStart);
            if (l2.nextStart > l1.nextStart && delimiterRow(text, l1.nextStart, l2.contentEnd)) {
                qsizetype end = l2.contentEnd, next = l2.nextStart;
                while (next < text.size()) {
                    const LineExtent lr = MarkdownToken::lineExtent(text, next);
                    if (!tableRow(text, next, lr.contentEnd)) break;
                    end = lr.contentEnd;
                    if (lr.nextStart <= next) break;
                    next = lr.nextStart;
                }
                out.push_back({{Tag::Table, {}}, {s + shift, end - s}, {s + shift, end - s}, {}});
                if (next <= s) break;
                s = next;
                continue;
            }
        }
        if (l1.nextStart <= s) break;
        s = l1.nextStart;
    }
}

void appendExtensionBlock(QStringView text, const QString& id, const QString& fence, qsizetype shift,
                          std::vector<MarkdownToken>& out) {
    const qsizetype b = text.size();
    const qsizetype c = MarkdownToken::lineExtent(text, 0).nextStart;
    std::optional<Range> closing;
    if (c < b && !fence.isEmpty()) {
        qsizetype s = c;
        for (;;) {
            const LineExtent ext = MarkdownToken::lineExtent(text, s);
            if (ext.nextStart >= b || ext.nextStart <= s) {
                if (text.mid(s, ext.contentEnd - s).startsWith(fence)) closing = Range{s, ext.contentEnd - s};
                break;
            }
            s = ext.nextStart;
        }
    }
    const qsizetype contentEnd = closing ? closing->location : b;
    MarkdownToken t{{Tag::ExtensionBlock, id}, {0, b}, {c, std::max<qsizetype>(contentEnd - c, 0)}, {{0, c}}};
    if (c >= contentEnd) t.contentRange = {c, 0};
    if (closing) t.markerRanges.push_back(*closing);
    out.push_back(t.shifted(shift));
}

void appendBlockLevel(const BlockKind& kind, QStringView text, const ExtensionRegistry& registry,
                      qsizetype shift, std::vector<MarkdownToken>& out) {
    switch (kind.tag) {
        case BlockKind::Tag::Heading:
            return appendHeading(text, shift, out);
        case BlockKind::Tag::Blockquote:
            return appendBlockquote(text, shift, out);
        case BlockKind::Tag::FencedCode:
            return appendCodeBlock(text, shift, out);
        case BlockKind::Tag::BlockLatex:
            return appendBlockLatex(text, shift, out);
        case BlockKind::Tag::Ext: {
            const auto* entry = registry.blockEntryForID(kind.extensionID);
            return appendExtensionBlock(text, kind.extensionID, entry ? entry->fence : QString(), shift, out);
        }
        default:
            return appendTables(text, shift, out);
    }
}

template <typename Append>
std::vector<MarkdownToken> made(Append append) {
    std::vector<MarkdownToken> out;
    append(out);
    return out;
}

}  // namespace

std::vector<MarkdownToken> MarkdownToken::blockLatexTokens(QStringView text) {
    return made([&](auto& out) { appendBlockLatex(text, 0, out); });
}
std::vector<MarkdownToken> MarkdownToken::tableTokens(QStringView text) {
    return made([&](auto& out) { appendTables(text, 0, out); });
}

namespace {

// The token of one inline node alone (none for text); its children's come after it.
void appendNodeToken(const InlineNode& node, std::vector<MarkdownToken>& out) {
    using K = InlineNode::Kind;
    switch (node.kind) {
        case K::Text:
            return;
        case K::Code:
            out.push_back({{Tag::InlineCode, {}},
                           node.range,
                           node.content,
                           {{node.range.location, node.content.location - node.range.location},
                            {node.content.end(), node.range.end() - node.content.end()}}});
            return;
        case K::Emphasis: {
            const Tag tag = node.emphasis == EmphasisKind::Italic ? Tag::Italic
                            : node.emphasis == EmphasisKind::Bold ? Tag::Bold
                                                                  : Tag::BoldItalic;
            const Range content{node.markers[0].end(), node.markers[1].location - node.markers[0].end()};
            out.push_back({{tag, {}}, node.range, content, node.markers});
            return;
        }
        case K::Link:
            out.push_back({{Tag::Link, {}}, node.range, node.content, node.markers});
            return;
        case K::Image:
            out.push_back({{Tag::ImageLink, {}}, node.range, node.content, node.markers});
            return;
        case K::WikiLink:
            out.push_back({{Tag::WikiLink, {}}, node.range, node.content, node.markers});
            return;
        case K::ImageEmbed:
            out.push_back({{Tag::ImageEmbed, {}}, node.range, node.content, node.markers});
            return;
        case K::InlineLatex:
            out.push_back({{Tag::InlineLatex, {}}, node.range, node.content, node.markers});
            return;
        case K::Escape:
            out.push_back({{Tag::BackslashEscape, {}}, node.range, node.content, node.markers});
            return;
        case K::Ext:
            out.push_back({{Tag::ExtensionSpan, *node.extensionID}, node.range, node.content, node.markers});
            return;
    }
}

class TokenSink final : public InlineSink {
  public:
    explicit TokenSink(std::vector<MarkdownToken>& out) : out_(out) {}
    void take(const InlineNode& node) override { appendNodeToken(node, out_); }

  private:
    std::vector<MarkdownToken>& out_;
};

}  // namespace

void MarkdownToken::appendTokens(const InlineNode& node, std::vector<MarkdownToken>& out) {
    appendNodeToken(node, out);
    for (const auto& c : node.children) appendTokens(c, out);
}

namespace {

struct BlockTokenCache {
    std::mutex lock;
    QHash<QString, std::vector<MarkdownToken>> map;
    std::deque<QString> order;
    std::size_t bytes = 0;  // what the entries hold: their texts and tokens
    std::atomic<std::size_t> misses{0};
};

BlockTokenCache& blockCache() {
    static BlockTokenCache cache;
    return cache;
}

constexpr std::size_t kBlockCacheLimit = 4096;
// Besides the count, the entries hold at most this much: every key typed into a paragraph makes an entry
// holding that paragraph's whole text, so a count alone lets a long paragraph fill memory.
constexpr std::size_t kBlockCacheBytes = 2 * 1024 * 1024;

std::size_t entryBytes(const QString& key, const std::vector<MarkdownToken>& tokens) {
    return 64 + std::size_t(key.size()) * sizeof(QChar) + tokens.size() * sizeof(MarkdownToken);
}

// One block's tokens appended to `out`, moved by `shift`: the block's own, then its inline content's.
void appendBlockTokens(const BlockKind& kind, QStringView text, const ExtensionRegistry& registry,
                       qsizetype shift, std::vector<MarkdownToken>& out) {
    const std::size_t first = out.size();
    // Blank lines hold no pipe, so no table.
    if (kind.tag != BlockKind::Tag::Blank) appendBlockLevel(kind, text, registry, shift, out);
    if (kind.tag == BlockKind::Tag::FencedCode) return;
    TokenSink sink(out);
    if (kind.tag == BlockKind::Tag::Ext) {
        if (out.size() > first && out[first].contentRange.length > 0) {
            const Range c = out[first].contentRange.shifted(-shift);
            InlineParser::walk(text.mid(c.location, c.length), registry, shift + c.location, sink);
        }
        return;
    }
    InlineParser::walk(text, registry, shift, sink);
}

std::vector<MarkdownToken> computeBlockTokens(const BlockKind& kind, QStringView text,
                                              const ExtensionRegistry& registry) {
    std::vector<MarkdownToken> out;
    appendBlockTokens(kind, text, registry, 0, out);
    return out;
}

}  // namespace

std::size_t MarkdownToken::blockCacheMisses() {
    return blockCache().misses.load();
}

std::vector<MarkdownToken> MarkdownToken::tokensForBlock(const BlockKind& kind, QStringView text,
                                                         const ExtensionRegistry& registry) {
    BlockTokenCache& cache = blockCache();
    const QString key = registry.fingerprint.isEmpty() ? text.toString()
                                                       : registry.fingerprint + QChar(0x1F) + text.toString();
    {
        std::lock_guard guard(cache.lock);
        auto it = cache.map.constFind(key);
        if (it != cache.map.constEnd()) return *it;
    }
    std::vector<MarkdownToken> computed = computeBlockTokens(kind, text, registry);
    cache.misses.fetch_add(1);
    std::lock_guard guard(cache.lock);
    if (cache.map.contains(key)) return computed;
    const std::size_t bytes = entryBytes(key, computed);
    if (bytes > kBlockCacheBytes / 8) return computed;  // a block this long would crowd out the rest
    cache.map.insert(key, computed);
    cache.order.push_back(key);
    cache.bytes += bytes;
    while (cache.order.size() > kBlockCacheLimit || cache.bytes > kBlockCacheBytes) {
        const auto oldest = cache.map.constFind(cache.order.front());
        cache.bytes -= entryBytes(oldest.key(), oldest.value());
        cache.map.erase(oldest);
        cache.order.pop_front();
    }
    return computed;
}

std::vector<MarkdownToken> MarkdownToken::tokensForBlockInPass(const BlockKind& kind, QStringView text,
                                                               const ExtensionRegistry& registry,
                                                               std::size_t blockCount) {
    if (blockCount > kBlockCacheLimit) return computeBlockTokens(kind, text, registry);
    return tokensForBlock(kind, text, registry);
}

std::vector<MarkdownToken> MarkdownToken::tokens(const std::vector<Block>& blocks, QStringView text,
                                                 const ExtensionRegistry& registry) {
    std::vector<MarkdownToken> out;
    node_arena::reserveLong(
        out, blocks.size());  // about one token a block: fewer moves of a long list while it grows
    if (blocks.size() > kBlockCacheLimit) {
        // Past the cache, as tokensForBlockInPass goes: each block's tokens straight into the list.
        for (const Block& b : blocks)
            appendBlockTokens(b.kind, text.mid(b.range.location, b.range.length), registry, b.range.location,
                              out);
        return out;
    }
    for (const Block& b : blocks) {
        const auto local =
            tokensForBlockInPass(b.kind, text.mid(b.range.location, b.range.length), registry, blocks.size());
        for (const auto& t : local) out.push_back(t.shifted(b.range.location));
    }
    return out;
}

// ---- Queries ----

std::set<std::size_t> MarkdownToken::activeIndices(Range selection, const std::vector<MarkdownToken>& tokens,
                                                   QStringView text, bool suppressed) {
    std::set<std::size_t> active;
    if (suppressed) return active;
    const qsizetype s = selection.location, n = selection.length;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const MarkdownToken& t = tokens[i];
        const qsizetype a = t.range.location, e = t.range.end();
        if (n > 0 && (t.kind.tag == Tag::BlockLatex || t.kind.tag == Tag::InlineLatex) &&
            intersection(selection, t.range).length >= 1) {
            active.insert(i);
            continue;
        }
        if (a <= s && s < e)
            active.insert(i);
        else if (s == e && e - 1 >= a && e - 1 < text.size() && text[e - 1] != u'\n')
            active.insert(i);
    }
    std::vector<Range> tables;
    for (std::size_t i : active)
        if (tokens[i].kind.tag == Tag::Table) tables.push_back(tokens[i].range);
    for (const Range table : tables)
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i].range.location >= table.location && tokens[i].range.end() <= table.end())
                active.insert(i);
    return active;
}

bool MarkdownToken::intersectsAny(qsizetype p, qsizetype n, const std::vector<MarkdownToken>& tokens) {
    for (const auto& t : tokens) {
        const qsizetype a = t.range.location, e = t.range.end();
        if (n > 0 ? (p < e && a < p + n) : (a <= p && p <= e)) return true;
    }
    return false;
}

bool MarkdownToken::containsLocation(qsizetype p, const std::vector<MarkdownToken>& tokens) {
    for (const auto& t : tokens)
        if (t.range.location <= p && p <= t.range.end()) return true;
    return false;
}

bool MarkdownToken::rangeTouchesCode(qsizetype location, qsizetype length, const QString& text,
                                     const ExtensionRegistry& registry) {
    std::vector<MarkdownToken> code;
    for (auto& t : tokens(text, registry))
        if (t.kind.tag == Tag::CodeBlock || t.kind.tag == Tag::InlineCode) code.push_back(std::move(t));
    return intersectsAny(location, length, code);
}

bool MarkdownToken::locationInLatex(qsizetype location, const QString& text,
                                    const ExtensionRegistry& registry) {
    std::vector<MarkdownToken> latex;
    for (auto& t : tokens(text, registry))
        if (t.kind.tag == Tag::BlockLatex || t.kind.tag == Tag::InlineLatex) latex.push_back(std::move(t));
    return containsLocation(location, latex);
}

std::optional<Range> MarkdownToken::soleParagraphRange(QStringView text) const {
    auto isParagraphSeparator = [](char16_t u) { return u == u'\n' || u == u'\r' || u == 0x2029; };
    qsizetype s = std::clamp<qsizetype>(range.location, 0, text.size());
    qsizetype e = std::clamp<qsizetype>(range.end(), s, text.size());
    while (s > 0 && !isParagraphSeparator(text[s - 1].unicode())) --s;
    // A range ending right after a separator already holds the paragraph's end.
    if (!(e > s && isParagraphSeparator(text[e - 1].unicode()) &&
          !(text[e - 1] == u'\r' && e < text.size() && text[e] == u'\n'))) {
        while (e < text.size() && !isParagraphSeparator(text[e].unicode())) ++e;
        if (e < text.size()) e += (text[e] == u'\r' && e + 1 < text.size() && text[e + 1] == u'\n') ? 2 : 1;
    }
    const Range paragraph{s, e - s};
    const qsizetype ts = std::clamp(range.location, s, e), te = std::clamp(range.end(), ts, e);
    const QString rest = text.mid(s, ts - s).toString() + text.mid(te, e - te).toString();
    if (!trimmed(rest).isEmpty()) return std::nullopt;
    return paragraph;
}

std::optional<QString> MarkdownToken::codeBlockLanguage(QStringView text) const {
    if (kind.tag != Tag::CodeBlock || markerRanges.empty()) return std::nullopt;
    const Range first = markerRanges.front();
    if (first.length <= 4) return std::nullopt;
    if (first.location + 3 + first.length - 4 > text.size()) return std::nullopt;
    const QStringView language = trimmed(text.mid(first.location + 3, first.length - 4));
    if (language.isEmpty()) return std::nullopt;
    return language.toString();
}

qsizetype MarkdownToken::backtickTripleCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i + 3 <= text.size();) {
        if (text[i] == u'`' && text[i + 1] == u'`' && text[i + 2] == u'`') {
            ++count;
            i += 3;
        } else {
            ++i;
        }
    }
    return count;
}

qsizetype MarkdownToken::backtickTripleCount(QStringView text, qsizetype p, qsizetype n) {
    if (p < 0 || n < 0 || p + n > text.size()) return 0;
    qsizetype s = p, e = p + n;
    while (s > 0 && text[s - 1] == u'`') --s;
    while (e < text.size() && text[e] == u'`') ++e;
    qsizetype count = 0;
    for (qsizetype i = s; i < e;) {
        if (text[i] != u'`') {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < e && text[j] == u'`') ++j;
        count += (j - i) / 3;
        i = j;
    }
    return count;
}

}  // namespace tessaline
