#include "tessaline/document_parse_state.hpp"

#include "tessaline/text_units.hpp"

#include <algorithm>

namespace tessaline {

Units unitsOf(QStringView text) {
    Units u(std::size_t(text.size()));
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), u.begin());
    return u;
}

std::optional<TextChange> TextChange::between(const Units& o, const Units& n) {
    const qsizetype lo = qsizetype(o.size()), ln = qsizetype(n.size());
    const qsizetype m = std::min(lo, ln);
    qsizetype start = 0;
    while (start < m && o[start] == n[start]) ++start;
    if (lo == ln && start == lo) return std::nullopt;
    qsizetype s = 0;
    while (s < m - start && o[lo - 1 - s] == n[ln - 1 - s]) ++s;
    return TextChange{start, lo - s, ln - s, ln - lo};
}

namespace incremental {

namespace {

constexpr qsizetype kLineReach = 4096;

std::vector<QString> fencesOf(const ExtensionRegistry& registry) {
    std::vector<QString> fences;
    for (const auto& b : registry.blockEntries) fences.push_back(b.fence);
    return fences;
}

bool rangeOK(const TextChange& c, qsizetype oldLen, qsizetype newLen) {
    return c.start >= 0 && c.oldEnd <= oldLen && c.newEnd <= newLen && c.start <= c.oldEnd &&
           c.start <= c.newEnd;
}

// The last index whose key is at most x (0 when none is).
template <typename Key>
std::size_t lastAtMost(std::size_t count, qsizetype x, Key key) {
    std::size_t lo = 0, hi = count;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (key(mid) <= x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo == 0 ? 0 : lo - 1;
}
// The first index whose key is at least x (count - 1 when none is).
template <typename Key>
std::size_t firstAtLeast(std::size_t count, qsizetype x, Key key) {
    std::size_t lo = 0, hi = count;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (key(mid) < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return std::min(lo, count - 1);
}

}  // namespace

bool touchesFenceSyntax(const Units& chars, qsizetype start, qsizetype end,
                        const std::vector<QString>& fences) {
    const qsizetype n = qsizetype(chars.size());
    auto isBreak = [&](qsizetype i) { return chars[i] == u'\n' || chars[i] == u'\r'; };
    qsizetype p = std::max<qsizetype>(start - 3, 0);
    p = std::min(p, n);
    for (qsizetype steps = 0; p > 0 && !isBreak(p - 1); --p)
        if (++steps > kLineReach) return true;
    qsizetype q = std::clamp<qsizetype>(end + 3, 0, n);
    for (qsizetype steps = 0; q < n && !isBreak(q); ++q)
        if (++steps > kLineReach) return true;
    for (qsizetype i = p; i < q; ++i) {
        if (i + 2 < q && chars[i] == u'`' && chars[i + 1] == u'`' && chars[i + 2] == u'`') return true;
        if (i + 1 < q && chars[i] == u'$' && chars[i + 1] == u'$') return true;
        for (const QString& f : fences) {
            const qsizetype len = f.size();
            if (len == 0 || i + len > q) continue;
            if (std::equal(f.utf16(), f.utf16() + len, chars.begin() + i)) return true;
        }
    }
    return false;
}

std::optional<std::vector<Block>> reparse(const Units& oldChars, const std::vector<Block>& oldBlocks,
                                          const Units& newChars, QStringView text, const TextChange& c,
                                          const ExtensionRegistry& registry) {
    const std::size_t n = oldBlocks.size();
    const qsizetype L = qsizetype(oldChars.size()), L2 = qsizetype(newChars.size());
    if (n == 0 || L == 0 || L2 == 0 || !rangeOK(c, L, L2)) return std::nullopt;
    const auto fences = fencesOf(registry);
    if (touchesFenceSyntax(oldChars, c.start, c.oldEnd, fences) ||
        touchesFenceSyntax(newChars, c.start, c.newEnd, fences))
        return std::nullopt;
    const std::size_t g = lastAtMost(n, c.start, [&](std::size_t i) { return oldBlocks[i].range.location; });
    const std::size_t lo = firstAtLeast(n, c.oldEnd, [&](std::size_t i) { return oldBlocks[i].range.end(); });
    const std::size_t first = std::min(g, lo) == 0 ? 0 : std::min(g, lo) - 1;
    const std::size_t last = std::min(std::max(g, lo) + 1, n - 1);
    const qsizetype ws = oldBlocks[first].range.location;
    const qsizetype we = oldBlocks[last].range.end() + c.delta;
    if (!(0 <= ws && ws <= we && we <= L2)) return std::nullopt;

    std::vector<Block> window = Block::parse(text.mid(ws, we - ws), registry);
    for (Block& b : window) b.range.location += ws;
    if (!window.empty()) {
        const Block& tail = window.back();
        if (tail.range.end() >= we) {
            using T = BlockKind::Tag;
            switch (tail.kind.tag) {
                case T::FencedCode:
                case T::BlockLatex:
                case T::Ext:
                    return std::nullopt;
                case T::List:
                case T::Blockquote:
                case T::Blank:
                    // A run of lines of one kind that the block after the window would extend.
                    if (last + 1 < n && oldBlocks[last + 1].kind.tag == tail.kind.tag) return std::nullopt;
                    break;
                case T::Paragraph:
                    if (last + 1 < n && oldBlocks[last + 1].kind.tag == T::Paragraph) return std::nullopt;
                    [[fallthrough]];
                case T::Table:
                    // The window's last line may head a table (or continue one) with the line after it.
                    if (we < L2 && Block::isTableRowLine(text.mid(lineRangeAt(text, we).location,
                                                                  lineRangeAt(text, we).length)))
                        return std::nullopt;
                    break;
                default:
                    break;
            }
        }
    }
    std::vector<Block> out(oldBlocks.begin(), oldBlocks.begin() + std::ptrdiff_t(first));
    out.insert(out.end(), window.begin(), window.end());
    for (std::size_t i = last + 1; i < n; ++i) {
        Block b = oldBlocks[i];
        b.range.location += c.delta;
        out.push_back(std::move(b));
    }
    qsizetype at = 0;
    for (const Block& b : out) {
        if (b.range.location != at) return std::nullopt;
        at = b.range.end();
    }
    if (at != L2) return std::nullopt;
    return out;
}

std::optional<std::vector<MarkdownToken>> retokenize(const Units& oldChars,
                                                     const std::vector<MarkdownToken>& oldTokens,
                                                     const Units& newChars, const std::vector<Block>& blocks,
                                                     QStringView text, const TextChange& c,
                                                     const ExtensionRegistry& registry) {
    const std::size_t k = blocks.size();
    const qsizetype L = qsizetype(oldChars.size()), L2 = qsizetype(newChars.size());
    if (L == 0 || L2 == 0 || k == 0 || !rangeOK(c, L, L2)) return std::nullopt;
    const auto fences = fencesOf(registry);
    if (touchesFenceSyntax(oldChars, c.start, c.oldEnd, fences) ||
        touchesFenceSyntax(newChars, c.start, c.newEnd, fences))
        return std::nullopt;
    std::size_t lo = firstAtLeast(k, c.start, [&](std::size_t i) { return blocks[i].range.end(); });
    std::size_t f = lastAtMost(k, c.newEnd, [&](std::size_t i) { return blocks[i].range.location; });
    if (lo > f || blocks[lo].range.location > c.newEnd || blocks[f].range.end() < c.start) {
        if (c.delta == 0) return oldTokens;
        return std::nullopt;
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (const MarkdownToken& t : oldTokens) {
            const qsizetype m = t.range.location, e2 = t.range.end();
            const qsizetype loc = blocks[lo].range.location;
            if (m < loc && loc < e2) {
                std::size_t nlo = 0;
                for (std::size_t i = lo; i-- > 0;)
                    if (blocks[i].range.location <= m) {
                        nlo = i;
                        break;
                    }
                if (nlo != lo) {
                    lo = nlo;
                    changed = true;
                }
            }
            const qsizetype e = blocks[f].range.end() - c.delta;
            if (m < e && e < e2 && f < k - 1) {
                std::size_t nf = k - 1;
                for (std::size_t i = f + 1; i <= k - 2; ++i)
                    if (blocks[i].range.end() - c.delta >= e2) {
                        nf = i;
                        break;
                    }
                if (nf != f) {
                    f = nf;
                    changed = true;
                }
            }
        }
    }
    const qsizetype rs = blocks[lo].range.location;
    const qsizetype re = blocks[f].range.end() - c.delta;
    std::vector<MarkdownToken> out;
    for (const auto& t : oldTokens)
        if (t.range.end() <= rs) out.push_back(t);
    for (std::size_t i = lo; i <= f; ++i) {
        const Block& b = blocks[i];
        for (const auto& t :
             MarkdownToken::tokensForBlock(b.kind, text.mid(b.range.location, b.range.length), registry))
            out.push_back(t.shifted(b.range.location));
    }
    for (const auto& t : oldTokens)
        if (t.range.location >= re) out.push_back(t.shifted(c.delta));
    return out;
}

namespace {

template <typename T>
struct Memo {
    std::mutex lock;
    QString fingerprint;
    std::shared_ptr<const Units> chars;
    std::shared_ptr<const T> value;

    void store(const QString& fp, std::shared_ptr<const Units> c, std::shared_ptr<const T> v) {
        std::lock_guard guard(lock);
        fingerprint = fp;
        chars = std::move(c);
        value = std::move(v);
    }
    bool take(const QString& fp, std::shared_ptr<const Units>& c, std::shared_ptr<const T>& v) {
        std::lock_guard guard(lock);
        if (fingerprint != fp || !chars || !value) return false;
        c = chars;
        v = value;
        return true;
    }
};

Memo<std::vector<Block>>& blockMemo() {
    static Memo<std::vector<Block>> memo;
    return memo;
}
Memo<std::vector<MarkdownToken>>& tokenMemo() {
    static Memo<std::vector<MarkdownToken>> memo;
    return memo;
}

}  // namespace

std::vector<Block> parseMemoized(QStringView text, const Units* given, const ExtensionRegistry& registry) {
    auto chars = std::make_shared<const Units>(
        (given && qsizetype(given->size()) == text.size()) ? *given : unitsOf(text));
    std::shared_ptr<const Units> oldChars;
    std::shared_ptr<const std::vector<Block>> oldBlocks;
    std::optional<std::vector<Block>> blocks;
    if (blockMemo().take(registry.fingerprint, oldChars, oldBlocks)) {
        if (*oldChars == *chars) return *oldBlocks;
        if (auto c = TextChange::between(*oldChars, *chars))
            blocks = reparse(*oldChars, *oldBlocks, *chars, text, *c, registry);
    }
    if (!blocks) blocks = Block::parse(text, registry);
    auto stored = std::make_shared<const std::vector<Block>>(std::move(*blocks));
    blockMemo().store(registry.fingerprint, chars, stored);
    return *stored;
}

void seedMemos(const QString& fingerprint, const std::shared_ptr<const Units>& chars,
               const std::shared_ptr<const std::vector<Block>>& blocks,
               const std::shared_ptr<const std::vector<MarkdownToken>>& tokens) {
    blockMemo().store(fingerprint, chars, blocks);
    tokenMemo().store(fingerprint, chars, tokens);
}

}  // namespace incremental

std::vector<MarkdownToken> MarkdownToken::tokens(const QString& text, const ExtensionRegistry& registry) {
    using namespace incremental;
    auto chars = std::make_shared<const Units>(unitsOf(text));
    const std::vector<Block> blocks = parseMemoized(text, chars.get(), registry);
    std::shared_ptr<const Units> oldChars;
    std::shared_ptr<const std::vector<MarkdownToken>> oldTokens;
    std::optional<std::vector<MarkdownToken>> out;
    if (tokenMemo().take(registry.fingerprint, oldChars, oldTokens)) {
        if (*oldChars == *chars) return *oldTokens;
        if (auto c = TextChange::between(*oldChars, *chars))
            out = retokenize(*oldChars, *oldTokens, *chars, blocks, text, *c, registry);
    }
    if (!out) out = tokens(blocks, text, registry);
    auto stored = std::make_shared<const std::vector<MarkdownToken>>(std::move(*out));
    tokenMemo().store(registry.fingerprint, chars, stored);
    return *stored;
}

std::vector<MarkdownToken> DocumentParseState::update(const QString& text, std::optional<TextEdit> edit,
                                                      const ExtensionRegistry& registry) {
    using namespace incremental;
    const qsizetype L2 = text.size();
    std::shared_ptr<const Units> oldChars;
    std::shared_ptr<const std::vector<Block>> oldBlocks;
    std::shared_ptr<const std::vector<MarkdownToken>> oldTokens;
    bool reusable;
    {
        std::lock_guard guard(lock_);
        oldChars = chars_;
        oldBlocks = blocks_;
        oldTokens = tokens_;
        reusable = valid_ && fingerprint_ == registry.fingerprint;
    }
    Units chars;
    std::optional<TextChange> change;
    bool fast = false;
    if (reusable && edit && edit->changeInLength != kUnknownChange) {
        const qsizetype a = edit->editedRange.location, b = edit->editedRange.length,
                        d = edit->changeInLength;
        if (a >= 0 && a != kNotFound && b >= 0 && a <= L2 - b && b - d >= 0 &&
            qsizetype(oldChars->size()) == L2 - d) {
            // Only the edited stretch of the text is read; the rest comes from the stored units.
            chars.reserve(std::size_t(L2));
            chars.insert(chars.end(), oldChars->begin(), oldChars->begin() + a);
            const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
            chars.insert(chars.end(), u + a, u + a + b);
            chars.insert(chars.end(), oldChars->begin() + (a + b - d), oldChars->end());
            change = TextChange{a, a + b - d, a + b, d};
            fast = true;
        }
    }
    if (!fast) {
        chars = unitsOf(text);
        if (reusable) {
            change = TextChange::between(*oldChars, chars);
            if (!change) return *oldTokens;
        }
    }
    std::optional<std::vector<Block>> blocks;
    if (change) blocks = reparse(*oldChars, *oldBlocks, chars, text, *change, registry);
    const bool incremental = blocks.has_value();
    if (!blocks) blocks = Block::parse(text, registry);
    std::optional<std::vector<MarkdownToken>> tokens;
    if (incremental) tokens = retokenize(*oldChars, *oldTokens, chars, *blocks, text, *change, registry);
    if (!tokens) tokens = MarkdownToken::tokens(*blocks, text, registry);
    auto newChars = std::make_shared<const Units>(std::move(chars));
    auto newBlocks = std::make_shared<const std::vector<Block>>(std::move(*blocks));
    auto newTokens = std::make_shared<const std::vector<MarkdownToken>>(std::move(*tokens));
    {
        std::lock_guard guard(lock_);
        chars_ = newChars;
        blocks_ = newBlocks;
        tokens_ = newTokens;
        valid_ = true;
        fingerprint_ = registry.fingerprint;
        lastIncremental_ = incremental;
    }
    seedMemos(registry.fingerprint, newChars, newBlocks, newTokens);
    return *newTokens;
}

void DocumentParseState::invalidate() {
    std::lock_guard guard(lock_);
    valid_ = false;
    chars_ = std::make_shared<const Units>();
    blocks_ = std::make_shared<const std::vector<Block>>();
    tokens_ = std::make_shared<const std::vector<MarkdownToken>>();
}

std::vector<Block> DocumentParseState::blocks() const {
    std::lock_guard guard(lock_);
    return *blocks_;
}
std::vector<MarkdownToken> DocumentParseState::tokens() const {
    std::lock_guard guard(lock_);
    return *tokens_;
}
bool DocumentParseState::isValid() const {
    std::lock_guard guard(lock_);
    return valid_;
}
bool DocumentParseState::lastUpdateWasIncremental() const {
    std::lock_guard guard(lock_);
    return lastIncremental_;
}

}  // namespace tessaline
