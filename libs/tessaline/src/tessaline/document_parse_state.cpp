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

namespace {

template <typename Chars>
bool fenceSyntaxNear(const Chars& chars, qsizetype start, qsizetype end, const std::vector<QString>& fences) {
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
            qsizetype k = 0;
            while (k < len && chars[i + k] == f[k].unicode()) ++k;
            if (k == len) return true;
        }
    }
    return false;
}

}  // namespace

bool touchesFenceSyntax(const Units& chars, qsizetype start, qsizetype end,
                        const std::vector<QString>& fences) {
    return fenceSyntaxNear(chars, start, end, fences);
}

bool touchesFenceSyntax(const GapVector<char16_t>& chars, qsizetype start, qsizetype end,
                        const std::vector<QString>& fences) {
    return fenceSyntaxNear(chars, start, end, fences);
}

namespace {

// The blocks that replace the old blocks [first, last] after an edit, positions in the new text.
struct Window {
    std::size_t first = 0, last = 0;
    std::vector<Block> blocks;
};

// The window re-parse over old blocks read through `at` (a block by index, positions in the old text): the
// blocks around the change, one more on each side, parsed again; none when the window's last block could
// join the block after it, or the window does not cover its stretch exactly.
template <typename BlockAt>
std::optional<Window> reparseWindow(std::size_t n, BlockAt at, QStringView text, const TextChange& c,
                                    const ExtensionRegistry& registry) {
    const qsizetype L2 = text.size();
    const std::size_t g = lastAtMost(n, c.start, [&](std::size_t i) { return at(i).range.location; });
    const std::size_t lo = firstAtLeast(n, c.oldEnd, [&](std::size_t i) { return at(i).range.end(); });
    const std::size_t first = std::min(g, lo) == 0 ? 0 : std::min(g, lo) - 1;
    const std::size_t last = std::min(std::max(g, lo) + 1, n - 1);
    const qsizetype ws = at(first).range.location;
    const qsizetype we = at(last).range.end() + c.delta;
    if (!(0 <= ws && ws <= we && we <= L2)) return std::nullopt;

    std::vector<Block> window = Block::parse(text.mid(ws, we - ws), registry);
    for (Block& b : window) b.range.location += ws;
    if (!window.empty()) {
        const Block& tail = window.back();
        if (tail.range.end() >= we) {
            using T = BlockKind::Tag;
            const auto nextTag = [&] { return at(last + 1).kind.tag; };
            switch (tail.kind.tag) {
                case T::FencedCode:
                case T::BlockLatex:
                case T::Ext:
                    return std::nullopt;
                case T::List:
                case T::Blockquote:
                case T::Blank:
                    // A run of lines of one kind that the block after the window would extend.
                    if (last + 1 < n && nextTag() == tail.kind.tag) return std::nullopt;
                    break;
                case T::Paragraph:
                    if (last + 1 < n && nextTag() == T::Paragraph) return std::nullopt;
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
    qsizetype covered = ws;
    for (const Block& b : window) {
        if (b.range.location != covered) return std::nullopt;
        covered = b.range.end();
    }
    if (covered != we) return std::nullopt;
    return Window{first, last, std::move(window)};
}

}  // namespace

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
    auto window = reparseWindow(
        n, [&](std::size_t i) -> const Block& { return oldBlocks[i]; }, text, c, registry);
    if (!window) return std::nullopt;
    std::vector<Block> out(oldBlocks.begin(), oldBlocks.begin() + std::ptrdiff_t(window->first));
    out.insert(out.end(), window->blocks.begin(), window->blocks.end());
    for (std::size_t i = window->last + 1; i < n; ++i) {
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
    std::shared_ptr<const Units> oldChars;
    std::shared_ptr<const std::vector<Block>> oldBlocks;
    const bool known = blockMemo().take(registry.fingerprint, oldChars, oldBlocks);
    // The same text again is told from the memo's units without reading the text into units of its own.
    const auto u = reinterpret_cast<const char16_t*>(text.utf16());
    if (known && qsizetype(oldChars->size()) == text.size() &&
        std::equal(oldChars->begin(), oldChars->end(), u))
        return *oldBlocks;
    auto chars = std::make_shared<const Units>(
        (given && qsizetype(given->size()) == text.size()) ? *given : unitsOf(text));
    std::optional<std::vector<Block>> blocks;
    if (known) {
        if (auto c = TextChange::between(*oldChars, *chars))
            blocks = reparse(*oldChars, *oldBlocks, *chars, text, *c, registry);
    }
    if (!blocks) blocks = Block::parse(text, registry);
    auto stored = std::make_shared<const std::vector<Block>>(std::move(*blocks));
    blockMemo().store(registry.fingerprint, chars, stored);
    return *stored;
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

// ---- The paged value ----

namespace {

// Blocks per page: a keystroke rewrites one page or two, and the page list stays short.
constexpr std::size_t kPageBlocks = 128;

}  // namespace

// Lays blocks, each with its tokens, into pages of about `target` blocks.
class ParsedMarkdown::PageCutter {
  public:
    // `tokens`: about how many tokens a page takes, room made for them in each page.
    explicit PageCutter(std::size_t target, std::size_t tokens = 0)
        : target_(std::max<std::size_t>(target, 1)), tokensPerPage_(tokens) {}

    // `block` in positions of the text; its tokens are [from, to) moved by `shift` into the text.
    void add(const Block& block, const MarkdownToken* from, const MarkdownToken* to, qsizetype shift) {
        if (page_.blocks.empty()) {
            start_ = block.range.location;
            page_.blocks.reserve(target_);
            page_.tokenEnds.reserve(target_);
            page_.tokens.reserve(tokensPerPage_);
        }
        Block b = block;
        b.range.location -= start_;
        page_.blocks.push_back(std::move(b));
        for (const MarkdownToken* t = from; t != to; ++t) page_.tokens.push_back(t->shifted(shift - start_));
        page_.tokenEnds.push_back(std::uint32_t(page_.tokens.size()));
        page_.length += block.range.length;
        if (page_.blocks.size() >= target_) flush();
    }
    void flush() {
        if (page_.blocks.empty()) return;
        tokensPerPage_ = std::max(tokensPerPage_, page_.tokens.size());
        pages.push_back(std::make_shared<const Page>(std::move(page_)));
        page_ = {};
    }

    std::vector<std::shared_ptr<const Page>> pages;

  private:
    std::size_t target_;
    std::size_t tokensPerPage_ = 0;
    Page page_;
    qsizetype start_ = 0;
};

void ParsedMarkdown::index() {
    starts_.assign(1, 0);
    blocksBefore_.assign(1, 0);
    tokensBefore_.assign(1, 0);
    starts_.reserve(pages_.size() + 1);
    blocksBefore_.reserve(pages_.size() + 1);
    tokensBefore_.reserve(pages_.size() + 1);
    for (const Page* page : pages_) {
        starts_.push_back(starts_.back() + page->length);
        blocksBefore_.push_back(blocksBefore_.back() + page->blocks.size());
        tokensBefore_.push_back(tokensBefore_.back() + page->tokens.size());
    }
}

namespace {

constexpr std::size_t kGroupPages = 16;

// The page holding item `index` of a list laid out page after page, `before` holding the items before each
// page and one past the last.
std::size_t pageHolding(const std::vector<std::size_t>& before, std::size_t index) {
    return std::size_t(std::upper_bound(before.begin(), before.end(), index) - before.begin()) - 1;
}

// `pages` cut into about even runs of at most kGroupPages.
template <typename Group, typename Page>
void cutIntoGroups(std::vector<std::shared_ptr<const Page>>&& pages,
                   std::vector<std::shared_ptr<const Group>>& into) {
    const std::size_t cuts = (pages.size() + kGroupPages - 1) / kGroupPages;
    for (std::size_t c = 0, at = 0; c < cuts; ++c) {
        const std::size_t to = pages.size() * (c + 1) / cuts;
        Group g;
        g.pages.assign(std::make_move_iterator(pages.begin() + std::ptrdiff_t(at)),
                       std::make_move_iterator(pages.begin() + std::ptrdiff_t(to)));
        into.push_back(std::make_shared<const Group>(std::move(g)));
        at = to;
    }
}

// The sums `before` (one per item and one past the last) with the items [first, last] replaced by `laid`,
// each counting `sizeOf(item)`: the sums before `first` kept, those after `last` moved by the difference.
template <typename T, typename Item, typename SizeOf>
std::vector<T> splicedSums(const std::vector<T>& before, std::size_t first, std::size_t last,
                           const std::vector<Item>& laid, SizeOf&& sizeOf) {
    std::vector<T> out;
    out.reserve(before.size() - (last + 1 - first) + laid.size());
    out.insert(out.end(), before.begin(), before.begin() + std::ptrdiff_t(first + 1));
    for (const Item& item : laid) out.push_back(out.back() + T(sizeOf(*item)));
    const T end = out.back();
    for (std::size_t i = last + 2; i < before.size(); ++i)
        out.push_back(end + (before[i] - before[last + 1]));
    return out;
}

}  // namespace

void ParsedMarkdown::group(std::vector<std::shared_ptr<const Page>> pages) {
    regrouped_ = pages.size();
    pages_.clear();
    pages_.reserve(pages.size());
    for (const auto& page : pages) pages_.push_back(page.get());
    groups_.clear();
    cutIntoGroups(std::move(pages), groups_);
    pagesBefore_.assign(1, 0);
    for (const auto& g : groups_) pagesBefore_.push_back(pagesBefore_.back() + g->pages.size());
}

std::shared_ptr<const ParsedMarkdown> ParsedMarkdown::build(const std::vector<Block>& blocks,
                                                            QStringView text,
                                                            const ExtensionRegistry& registry) {
    PageCutter cutter(kPageBlocks);
    for (const Block& b : blocks) {
        const auto local = MarkdownToken::tokensForBlockInPass(
            b.kind, text.mid(b.range.location, b.range.length), registry, blocks.size());
        cutter.add(b, local.data(), local.data() + local.size(), b.range.location);
    }
    cutter.flush();
    auto out = std::make_shared<ParsedMarkdown>();
    out->group(std::move(cutter.pages));
    out->index();
    return out;
}

std::shared_ptr<const ParsedMarkdown> ParsedMarkdown::replaced(
    std::size_t first, std::size_t last, const std::vector<Block>& window, qsizetype delta, QStringView text,
    const ExtensionRegistry& registry, const std::vector<std::vector<MarkdownToken>>* windowTokens) const {
    const auto pageOf = [&](std::size_t block) {
        return std::size_t(std::upper_bound(blocksBefore_.begin(), blocksBefore_.end(), block) -
                           blocksBefore_.begin()) -
               1;
    };
    const std::size_t p0 = pageOf(first), p1 = pageOf(last);
    // The pages p0..p1 are laid again: their blocks before `first`, the window, their blocks after `last`.
    const std::size_t run = blocksBefore_[p1 + 1] - blocksBefore_[p0] - (last + 1 - first) + window.size();
    const std::size_t cuts = std::max<std::size_t>(1, (run + kPageBlocks - 1) / kPageBlocks);
    PageCutter cutter((run + cuts - 1) / cuts, (tokensBefore_[p1 + 1] - tokensBefore_[p0]) / cuts + 16);
    const auto keep = [&](std::size_t p, std::size_t i, qsizetype shift) {
        const Page& page = *pages_[p];
        const std::uint32_t from = i == 0 ? 0 : page.tokenEnds[i - 1];
        Block b = page.blocks[i];
        b.range.location += starts_[p] + shift;
        cutter.add(b, page.tokens.data() + from, page.tokens.data() + page.tokenEnds[i], starts_[p] + shift);
    };
    for (std::size_t i = 0; i < first - blocksBefore_[p0]; ++i) keep(p0, i, 0);
    for (std::size_t w = 0; w < window.size(); ++w) {
        const Block& b = window[w];
        if (windowTokens) {
            const auto& given = (*windowTokens)[w];
            cutter.add(b, given.data(), given.data() + given.size(), 0);
            continue;
        }
        const auto local =
            MarkdownToken::tokensForBlock(b.kind, text.mid(b.range.location, b.range.length), registry);
        cutter.add(b, local.data(), local.data() + local.size(), b.range.location);
    }
    for (std::size_t i = last + 1 - blocksBefore_[p1]; i < pages_[p1]->blocks.size(); ++i) keep(p1, i, delta);
    cutter.flush();

    auto out = std::make_shared<ParsedMarkdown>();
    out->pages_.reserve(pages_.size() + cutter.pages.size());
    out->pages_.insert(out->pages_.end(), pages_.begin(), pages_.begin() + std::ptrdiff_t(p0));
    for (const auto& page : cutter.pages) out->pages_.push_back(page.get());
    out->pages_.insert(out->pages_.end(), pages_.begin() + std::ptrdiff_t(p1 + 1), pages_.end());
    const auto pageSums = [&](const auto& before, auto sizeOf) {
        return splicedSums(before, p0, p1, cutter.pages, sizeOf);
    };
    out->starts_ = pageSums(starts_, [](const Page& p) { return p.length; });
    out->blocksBefore_ = pageSums(blocksBefore_, [](const Page& p) { return p.blocks.size(); });
    out->tokensBefore_ = pageSums(tokensBefore_, [](const Page& p) { return p.tokens.size(); });

    // The groups holding the pages p0..p1 are laid again around the new pages; the others are shared.
    const std::size_t g0 = pageHolding(pagesBefore_, p0), g1 = pageHolding(pagesBefore_, p1);
    std::vector<std::shared_ptr<const Page>> regrouped;
    regrouped.reserve(p0 - pagesBefore_[g0] + cutter.pages.size() + pagesBefore_[g1 + 1] - p1);
    const auto& head = groups_[g0]->pages;
    regrouped.insert(regrouped.end(), head.begin(), head.begin() + std::ptrdiff_t(p0 - pagesBefore_[g0]));
    regrouped.insert(regrouped.end(), std::make_move_iterator(cutter.pages.begin()),
                     std::make_move_iterator(cutter.pages.end()));
    const auto& tail = groups_[g1]->pages;
    regrouped.insert(regrouped.end(), tail.begin() + std::ptrdiff_t(p1 + 1 - pagesBefore_[g1]), tail.end());
    out->regrouped_ = regrouped.size();
    std::vector<std::shared_ptr<const Group>> laid;
    cutIntoGroups(std::move(regrouped), laid);
    out->groups_.reserve(groups_.size() + laid.size());
    out->groups_.insert(out->groups_.end(), groups_.begin(), groups_.begin() + std::ptrdiff_t(g0));
    out->groups_.insert(out->groups_.end(), laid.begin(), laid.end());
    out->groups_.insert(out->groups_.end(), groups_.begin() + std::ptrdiff_t(g1 + 1), groups_.end());
    out->pagesBefore_ =
        splicedSums(pagesBefore_, g0, g1, laid, [](const Group& g) { return g.pages.size(); });
    return out;
}

Block ParsedMarkdown::block(std::size_t index) const {
    const std::size_t p = std::size_t(std::upper_bound(blocksBefore_.begin(), blocksBefore_.end(), index) -
                                      blocksBefore_.begin()) -
                          1;
    Block b = pages_[p]->blocks[index - blocksBefore_[p]];
    b.range.location += starts_[p];
    return b;
}

std::vector<Block> ParsedMarkdown::blocks() const {
    std::vector<Block> out;
    out.reserve(blockCount());
    for (std::size_t p = 0; p < pages_.size(); ++p)
        for (const Block& b : pages_[p]->blocks) out.push_back({b.kind, b.range.shifted(starts_[p])});
    return out;
}

std::vector<MarkdownToken> ParsedMarkdown::tokens() const {
    std::vector<MarkdownToken> out;
    out.reserve(tokenCount());
    for (std::size_t p = 0; p < pages_.size(); ++p)
        for (const MarkdownToken& t : pages_[p]->tokens) out.push_back(t.shifted(starts_[p]));
    return out;
}

std::pair<std::size_t, std::size_t> ParsedMarkdown::blocksMeeting(qsizetype from, qsizetype to) const {
    if (pages_.empty()) return {0, 0};
    // The first block ending at or after `from`: in the first page that does.
    const std::size_t p =
        std::size_t(std::lower_bound(starts_.begin() + 1, starts_.end(), from) - (starts_.begin() + 1));
    if (p >= pages_.size()) return {blockCount(), blockCount()};
    const auto& fb = pages_[p]->blocks;
    const qsizetype fromInPage = from - starts_[p];
    const std::size_t first =
        blocksBefore_[p] +
        std::size_t(std::partition_point(fb.begin(), fb.end(),
                                         [&](const Block& b) { return b.range.end() < fromInPage; }) -
                    fb.begin());
    // One past the last block starting at or before `to`: in the last page starting at or before it.
    const std::size_t q = std::min<std::size_t>(
        std::size_t(std::upper_bound(starts_.begin(), starts_.end() - 1, to) - starts_.begin()),
        pages_.size());
    if (q == 0) return {first, first};
    const auto& lb = pages_[q - 1]->blocks;
    const qsizetype toInPage = to - starts_[q - 1];
    const std::size_t last =
        blocksBefore_[q - 1] +
        std::size_t(std::partition_point(lb.begin(), lb.end(),
                                         [&](const Block& b) { return b.range.location <= toInPage; }) -
                    lb.begin());
    return {first, std::max(first, last)};
}

std::vector<Block> ParsedMarkdown::blocks(std::size_t first, std::size_t last) const {
    std::vector<Block> out;
    last = std::min(last, blockCount());
    if (first >= last) return out;
    out.reserve(last - first);
    for (std::size_t p = pageHolding(blocksBefore_, first); p < pages_.size() && blocksBefore_[p] < last;
         ++p) {
        const auto& blocks = pages_[p]->blocks;
        const std::size_t from = first > blocksBefore_[p] ? first - blocksBefore_[p] : 0;
        const std::size_t to = std::min(blocks.size(), last - blocksBefore_[p]);
        for (std::size_t i = from; i < to; ++i)
            out.push_back({blocks[i].kind, blocks[i].range.shifted(starts_[p])});
    }
    return out;
}

std::vector<MarkdownToken> ParsedMarkdown::tokens(std::size_t first, std::size_t last) const {
    std::vector<MarkdownToken> out;
    last = std::min(last, tokenCount());
    if (first >= last) return out;
    out.reserve(last - first);
    for (std::size_t p = pageHolding(tokensBefore_, first); p < pages_.size() && tokensBefore_[p] < last;
         ++p) {
        const auto& tokens = pages_[p]->tokens;
        const std::size_t from = first > tokensBefore_[p] ? first - tokensBefore_[p] : 0;
        const std::size_t to = std::min(tokens.size(), last - tokensBefore_[p]);
        for (std::size_t i = from; i < to; ++i) out.push_back(tokens[i].shifted(starts_[p]));
    }
    return out;
}

MarkdownToken ParsedMarkdown::token(std::size_t index) const {
    const std::size_t p = pageHolding(tokensBefore_, index);
    return pages_[p]->tokens[index - tokensBefore_[p]].shifted(starts_[p]);
}

std::size_t ParsedMarkdown::firstTokenOf(std::size_t block) const {
    if (block >= blockCount()) return tokenCount();
    const std::size_t p = pageHolding(blocksBefore_, block);
    const std::size_t i = block - blocksBefore_[p];
    return tokensBefore_[p] + (i == 0 ? 0 : pages_[p]->tokenEnds[i - 1]);
}

// ---- The state ----

std::vector<MarkdownToken> DocumentParseState::update(const QString& text, std::optional<TextEdit> edit,
                                                      const ExtensionRegistry& registry) {
    return apply(text, edit, registry)->tokens();
}

namespace {

// The parse of `text` made from `old`, the parse of the text before `change`: by the window re-parse when
// the change allows it, else whole; `incremental` tells which.
// How far around an edit the text must be letters and digits for the edit to leave every construct alone.
constexpr qsizetype kWordReach = 16;

bool isWordUnit(char16_t u) {
    return QChar(u).isLetterOrNumber();
}

// A comma or a full stop: typed among words they start nothing, once a letter stands before them on their
// line (no list marker can end with them then).
bool isPause(char16_t u) {
    return u == u',' || u == u'.';
}

// What an edit took out: letters and digits only, those and blanks, or anything else.
enum class Removed { Other, Word, WordsAndBlanks };

Removed removedUnits(const GapVector<char16_t>& chars, qsizetype from, qsizetype to) {
    Removed out = Removed::Word;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t u = chars[std::size_t(i)];
        if (isWordUnit(u)) continue;
        if (u != u' ' && !isPause(u)) return Removed::Other;
        out = Removed::WordsAndBlanks;
    }
    return out;
}

// The kinds of token a blank may be typed into, far from their markers, without ending or changing them.
bool holdsBlanks(MarkdownTokenKind::Tag tag) {
    using Tag = MarkdownTokenKind::Tag;
    return tag == Tag::Italic || tag == Tag::Bold || tag == Tag::BoldItalic || tag == Tag::InlineCode;
}

// The parse after an edit that puts letters, digits and blanks for such units (`removed`) inside a
// paragraph's line, with such units for kWordReach units on either side (or up to the end of the
// paragraph's last line on the right), at least one letter or digit before the edit on its line, and no
// edge of a token there: no inline or block syntax can start, end or change there, so the paragraph's tokens
// stand, those across the edit stretched by it and those after it moved. Blanks are typed only outside any
// token but the emphases and code spans, which they cannot end. Costs the tokens of the paragraph, not its
// length (typing into a long paragraph otherwise parses the whole paragraph again at each key). None when
// the edit is not such.
std::shared_ptr<const ParsedMarkdown> parseAfterWordEdit(const ParsedMarkdown& old, const TextChange& c,
                                                         Removed removed, QStringView text,
                                                         const ExtensionRegistry& registry) {
    if (removed == Removed::Other || old.blockCount() == 0) return nullptr;
    const qsizetype lo = c.start - kWordReach;
    if (lo < 0) return nullptr;
    const auto* u = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    bool blanks = removed == Removed::WordsAndBlanks;
    bool pauses = false, wordBefore = false, letterBefore = false;
    for (qsizetype i = lo; i < c.newEnd; ++i) {
        if (isWordUnit(u[i])) {
            wordBefore = wordBefore || i < c.start;
            letterBefore = letterBefore || (i < c.start && QChar(u[i]).isLetter());
            continue;
        }
        if (u[i] != u' ' && !isPause(u[i])) return nullptr;
        pauses = pauses || u[i] != u' ';
        blanks = true;
    }
    qsizetype hi = c.newEnd;
    for (; hi < n && hi < c.newEnd + kWordReach; ++hi) {
        if (isWordUnit(u[hi])) continue;
        if (u[hi] != u' ' && !isPause(u[hi])) break;
        pauses = pauses || u[hi] != u' ';
        blanks = true;
    }
    // Stopped short of the reach: only at the end of the paragraph's last line.
    const bool atLineEnd = hi < c.newEnd + kWordReach;
    if (atLineEnd && hi < n && u[hi] != u'\n' && u[hi] != u'\r') return nullptr;
    if (blanks && !wordBefore) return nullptr;
    if ((pauses || removed == Removed::WordsAndBlanks) && !letterBefore) return nullptr;
    const auto wordsOnly = [](const QString& s) {
        return std::all_of(s.begin(), s.end(),
                           [](QChar f) { return f.isLetterOrNumber() || f == u' ' || isPause(f.unicode()); });
    };
    for (const auto& entry : registry.blockEntries)
        if (wordsOnly(entry.fence)) return nullptr;
    if (blanks)
        for (const auto& entry : registry.entries)
            if (wordsOnly(entry.open) || wordsOnly(entry.close)) return nullptr;
    // The old stretch of the neighbourhood, and the paragraph holding it.
    const qsizetype oldLo = lo, oldHi = hi - c.delta;
    const auto [first, last] = old.blocksMeeting(c.start, c.start);
    if (first + 1 != last) return nullptr;
    const Block block = old.block(first);
    if (block.kind.tag != BlockKind::Tag::Paragraph || block.range.location > oldLo ||
        block.range.end() < oldHi)
        return nullptr;
    if (atLineEnd) {
        // What follows in the paragraph is its last line break, if any.
        const qsizetype tail = block.range.end() + c.delta - hi;
        if (tail > 2) return nullptr;
        for (qsizetype i = hi; i < hi + tail; ++i)
            if (u[i] != u'\n' && u[i] != u'\r') return nullptr;
    }
    // Every range of a token: kept before the neighbourhood, stretched across it, moved after it.
    const auto follow = [&](Range& r) {
        if (r.location == kNotFound || r.end() <= oldLo) return true;
        if (r.location >= oldHi && !(atLineEnd && r.location == oldHi)) return r.location += c.delta, true;
        if (r.location <= oldLo && r.end() >= oldHi) return r.length += c.delta, true;
        return false;
    };
    std::vector<std::vector<MarkdownToken>> tokens(1);
    tokens[0] = old.tokens(old.firstTokenOf(first), old.firstTokenOf(first + 1));
    for (MarkdownToken& t : tokens[0]) {
        const bool across = t.range.location <= oldLo && t.range.end() >= oldHi;
        if (blanks && across && !holdsBlanks(t.kind.tag)) return nullptr;
        if (!follow(t.range) || !follow(t.contentRange)) return nullptr;
        for (Range& m : t.markerRanges)
            if (!follow(m)) return nullptr;
    }
    const std::vector<Block> window{{block.kind, {block.range.location, block.range.length + c.delta}}};
    return old.replaced(first, first, window, c.delta, text, registry, &tokens);
}

std::shared_ptr<const ParsedMarkdown> parseAfter(const ParsedMarkdown& old,
                                                 const std::optional<TextChange>& change,
                                                 bool oldTouchesFences, QStringView text,
                                                 const ExtensionRegistry& registry, bool& incremental,
                                                 Removed removed = Removed::Other) {
    using namespace incremental;
    const auto fences = fencesOf(registry);
    if (change && old.length() - change->oldEnd == text.size() - change->newEnd && old.length() > 0)
        if (auto next = parseAfterWordEdit(old, *change, removed, text, registry)) {
            incremental = true;
            return next;
        }
    std::shared_ptr<const ParsedMarkdown> next;
    if (change && !oldTouchesFences && old.blockCount() > 0 && old.length() > 0 && text.size() > 0 &&
        rangeOK(*change, old.length(), text.size()) &&
        !fenceSyntaxNear(text, change->start, change->newEnd, fences)) {
        auto window = reparseWindow(
            old.blockCount(), [&](std::size_t i) { return old.block(i); }, text, *change, registry);
        if (window)
            next = old.replaced(window->first, window->last, window->blocks, change->delta, text, registry);
    }
    incremental = next != nullptr;
    if (!next) next = ParsedMarkdown::build(Block::parse(text, registry), text, registry);
    return next;
}

}  // namespace

PreparedParse DocumentParseState::prepare(std::shared_ptr<const ParsedMarkdown> base, const QString& text,
                                          Range replaced, const QString& inserted,
                                          const ExtensionRegistry& registry) {
    using namespace incremental;
    PreparedParse out{std::move(base), replaced, inserted, registry.fingerprint, nullptr, false};
    replaced = intersection(replaced, {0, text.size()});
    out.replaced = replaced;
    QString after;
    after.reserve(text.size() - replaced.length + inserted.size());
    after.append(QStringView(text).left(replaced.location))
        .append(inserted)
        .append(QStringView(text).mid(replaced.end()));
    const TextChange change{replaced.location, replaced.end(), replaced.location + inserted.size(),
                            inserted.size() - replaced.length};
    const bool oldTouchesFences =
        fenceSyntaxNear(QStringView(text), change.start, change.oldEnd, fencesOf(registry));
    static const ParsedMarkdown none;
    const bool based = out.base && out.base->length() == text.size();
    out.parse = parseAfter(based ? *out.base : none, based ? std::optional(change) : std::nullopt,
                           oldTouchesFences, after, registry, out.incremental);
    return out;
}

void DocumentParseState::offer(PreparedParse prepared) {
    std::lock_guard updating(updating_);
    offered_ = std::move(prepared);
}

std::shared_ptr<const ParsedMarkdown> DocumentParseState::apply(const QString& text,
                                                                std::optional<TextEdit> edit,
                                                                const ExtensionRegistry& registry) {
    using namespace incremental;
    std::lock_guard updating(updating_);
    const qsizetype L2 = text.size();
    std::shared_ptr<const ParsedMarkdown> old;
    bool reusable;
    {
        std::lock_guard guard(lock_);
        old = parsed_;
        reusable = valid_ && fingerprint_ == registry.fingerprint;
    }
    const std::optional<PreparedParse> offered = std::exchange(offered_, std::nullopt);
    const auto fences = fencesOf(registry);
    std::optional<TextChange> change;
    bool oldTouchesFences = false;
    Removed removed = Removed::Other;
    bool fast = false;
    if (reusable && edit && edit->changeInLength != kUnknownChange) {
        const qsizetype a = edit->editedRange.location, b = edit->editedRange.length,
                        d = edit->changeInLength;
        if (a >= 0 && a != kNotFound && b >= 0 && a <= L2 - b && b - d >= 0 &&
            qsizetype(chars_.size()) == L2 - d) {
            // Only the edited stretch of the text is read; the stored units are edited in place.
            change = TextChange{a, a + b - d, a + b, d};
            // The edit a prepared parse was made for: it stands as the parse of the new text.
            const bool prepared = offered && offered->base == old &&
                                  offered->fingerprint == registry.fingerprint && offered->parse &&
                                  offered->replaced == Range{a, b - d} &&
                                  QStringView(text).mid(a, b) == offered->inserted;
            if (!prepared) oldTouchesFences = touchesFenceSyntax(chars_, a, a + b - d, fences);
            removed = removedUnits(chars_, a, a + b - d);
            const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
            chars_.replace(std::size_t(a), std::size_t(b - d), u + a, std::size_t(b));
            fast = true;
            if (prepared) {
                std::lock_guard guard(lock_);
                parsed_ = offered->parse;
                lastIncremental_ = offered->incremental;
                return parsed_;
            }
        }
    }
    if (!fast) {
        Units chars = unitsOf(text);
        if (reusable) {
            change = TextChange::between(chars_.contiguous(), chars);
            if (!change) return old;
            oldTouchesFences = touchesFenceSyntax(chars_, change->start, change->oldEnd, fences);
        }
        chars_.assign(std::move(chars));
    }
    bool windowed = false;
    const auto next = parseAfter(*old, change, oldTouchesFences, text, registry, windowed, removed);
    {
        std::lock_guard guard(lock_);
        parsed_ = next;
        valid_ = true;
        fingerprint_ = registry.fingerprint;
        lastIncremental_ = windowed;
    }
    return next;
}

void DocumentParseState::adopt(const QString& text, std::shared_ptr<const ParsedMarkdown> parsed,
                               const ExtensionRegistry& registry) {
    using namespace incremental;
    std::lock_guard updating(updating_);
    chars_.assign(unitsOf(text));
    std::lock_guard guard(lock_);
    parsed_ = std::move(parsed);
    valid_ = true;
    fingerprint_ = registry.fingerprint;
    lastIncremental_ = false;
    offered_.reset();
}

void DocumentParseState::invalidate() {
    std::lock_guard updating(updating_);
    chars_.clear();
    std::lock_guard guard(lock_);
    valid_ = false;
    parsed_ = std::make_shared<const ParsedMarkdown>();
}

std::shared_ptr<const ParsedMarkdown> DocumentParseState::parsed() const {
    std::lock_guard guard(lock_);
    return parsed_;
}
std::vector<Block> DocumentParseState::blocks() const {
    return parsed()->blocks();
}
std::vector<MarkdownToken> DocumentParseState::tokens() const {
    return parsed()->tokens();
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
