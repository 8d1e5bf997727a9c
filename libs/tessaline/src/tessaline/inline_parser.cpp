#include "tessaline/inline_parser.hpp"

#include "tessaline/text_units.hpp"

#include <QRegularExpression>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <memory>

namespace tessaline {

namespace {
void shiftInPlace(InlineNode& n, qsizetype by) {
    n.range.location += by;
    n.content.location += by;
    n.url.location += by;
    n.markers.shift(by);
    for (InlineNode& c : n.children) shiftInPlace(c, by);
}
}  // namespace

void InlineNode::shift(qsizetype by) {
    shiftInPlace(*this, by);
}

InlineNode InlineNode::offset(qsizetype by) const {
    InlineNode n = *this;
    shiftInPlace(n, by);
    return n;
}

namespace {

constexpr bool isWhite(char16_t u) {
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r';
}

struct Span {
    enum class Kind { Code, Emphasis, Link, Image, WikiLink, ImageEmbed, InlineLatex, Escape, Ext };
    Span(Kind k, Range r, Range c = {}) : kind(k), range(r), content(c) {}
    Kind kind;
    Range range;
    Range content;  // as in InlineNode
    Range url;
    std::optional<Range> id;
    EmphasisKind emphasis = EmphasisKind::Italic;
    Markers markers;
    QString extensionID;
    bool parsesContent = false;
};

struct DelimRun {
    char16_t ch;
    qsizetype originalLength;
    qsizetype leftEdge, rightEdge;
    bool canOpen, canClose;
    qsizetype lineIdx;
    qsizetype free() const { return rightEdge - leftEdge; }
};

// A set of ASCII units.
class AsciiSet {
  public:
    void add(char16_t c) { bits_[c >> 6] |= std::uint64_t{1} << (c & 63); }
    bool has(char16_t c) const { return (bits_[c >> 6] >> (c & 63)) & 1; }
    std::size_t size() const {
        return std::size_t(__builtin_popcountll(bits_[0]) + __builtin_popcountll(bits_[1]));
    }
    // The units in the set, in order, written to `out`.
    void copyTo(char16_t* out) const {
        for (int w = 0; w < 2; ++w)
            for (std::uint64_t b = bits_[w]; b; b &= b - 1) *out++ = char16_t(w * 64 + __builtin_ctzll(b));
    }

  private:
    std::uint64_t bits_[2] = {0, 0};
};

// What a position is already taken by.
enum Taken : std::uint8_t { kFree = 0, kCode = 1, kEscape = 2, kSpan = 3 };

struct NextAnswer {
    char16_t unit;
    qsizetype from;   // the answer holds for queries in [from, found]
    qsizetype found;  // the first `unit` at or after from (n_ when none)
};

// A "(" and the ")" that closes it on its line (-1 when none).
struct ParenPair {
    qsizetype open, close;
};

struct CodeRun {
    qsizetype start, length;
};

// The working lists of one parse. A parse borrows a set from its thread's pool and hands it back with
// its capacity, so the many small parses of a document do not allocate them afresh.
struct Scratch {
    std::vector<char16_t> otherStarters;
    std::vector<qsizetype> marks;
    std::vector<std::uint8_t> taken;
    std::vector<qsizetype> protectedCount;
    std::vector<Span> spans;
    std::vector<Range> protectedRanges;
    std::vector<NextAnswer> nextOf;
    std::vector<ParenPair> parenPairs;
    std::vector<DelimRun> delimRuns;
    std::vector<std::size_t> stars, lows;
    std::vector<CodeRun> codeRuns;
    std::vector<std::size_t> nextSameRun, lastRunOfLength;
    std::vector<qsizetype> openParens;

    void clear() {
        otherStarters.clear();
        marks.clear();
        taken.clear();
        protectedCount.clear();
        spans.clear();
        protectedRanges.clear();
        nextOf.clear();
        parenPairs.clear();
        delimRuns.clear();
        stars.clear();
        lows.clear();
        codeRuns.clear();
        nextSameRun.clear();
        lastRunOfLength.clear();
        openParens.clear();
    }
    // Sets grown by one long text are not kept.
    bool worthKeeping() const {
        return taken.capacity() <= kKeptUnits && lastRunOfLength.capacity() <= kKeptUnits;
    }
    static constexpr std::size_t kKeptUnits = 64 * 1024;
};

class ScratchLease {
  public:
    ScratchLease() {
        auto& pool = freeSets();
        if (pool.empty()) {
            set_ = std::make_unique<Scratch>();
        } else {
            set_ = std::move(pool.back());
            pool.pop_back();
        }
    }
    ~ScratchLease() {
        set_->clear();
        if (set_->worthKeeping()) freeSets().push_back(std::move(set_));
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    Scratch& operator*() const { return *set_; }

  private:
    static std::vector<std::unique_ptr<Scratch>>& freeSets() {
        thread_local std::vector<std::unique_ptr<Scratch>> sets;
        return sets;
    }
    std::unique_ptr<Scratch> set_;
};

constexpr std::size_t kMaxWanted = 16;

// Each unit a bracket, dollar, directive or extension span can start with.
template <typename F>
void forEachStarter(const ExtensionRegistry& registry, F f) {
    for (char16_t c : {u'!', u'[', u'$'}) f(c);
    for (auto it = registry.directives.byMarker.cbegin(); it != registry.directives.byMarker.cend(); ++it)
        f(it.key());
    for (const auto& entry : registry.entries)
        if (!entry.open.isEmpty()) f(entry.open[0].unicode());
}

// The units every step but the registry's looks for, line feeds aside.
constexpr char16_t kFixedMarks[] = {u'`', u'\\', u'*', u'_', u'!', u'[', u'$'};

// Whether `text` holds one of kFixedMarks.
bool holdsFixedMarks(const char16_t* text, qsizetype n) {
    qsizetype i = 0;
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i m0 = _mm_set1_epi16(short(kFixedMarks[0])), m1 = _mm_set1_epi16(short(kFixedMarks[1])),
                      m2 = _mm_set1_epi16(short(kFixedMarks[2])), m3 = _mm_set1_epi16(short(kFixedMarks[3])),
                      m4 = _mm_set1_epi16(short(kFixedMarks[4])), m5 = _mm_set1_epi16(short(kFixedMarks[5])),
                      m6 = _mm_set1_epi16(short(kFixedMarks[6]));
        const auto hits = [&](qsizetype at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
            const __m128i a = _mm_or_si128(_mm_cmpeq_epi16(v, m0), _mm_cmpeq_epi16(v, m1));
            const __m128i b = _mm_or_si128(_mm_cmpeq_epi16(v, m2), _mm_cmpeq_epi16(v, m3));
            const __m128i c = _mm_or_si128(_mm_cmpeq_epi16(v, m4), _mm_cmpeq_epi16(v, m5));
            const __m128i d = _mm_cmpeq_epi16(v, m6);
            return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0;
        };
        for (; i + 8 <= n; i += 8)
            if (hits(i)) return true;
        return i < n && hits(n - 8);  // the last eight, overlapping those already read
    }
#endif
    for (; i < n; ++i)
        if (std::find(std::begin(kFixedMarks), std::end(kFixedMarks), text[i]) != std::end(kFixedMarks))
            return true;
    return false;
}

// Whether the text holds a unit some step looks at, line feeds aside. A text without one is a single text
// node, made without a parser.
bool holdsMarks(QStringView text, const ExtensionRegistry& registry) {
    const auto* u = reinterpret_cast<const char16_t*>(text.utf16());
    if (registry.directives.byMarker.isEmpty() && registry.entries.empty())
        return holdsFixedMarks(u, text.size());
    AsciiSet ascii;
    for (char16_t c : kFixedMarks) ascii.add(c);
    std::vector<char16_t> others;
    forEachStarter(registry, [&](char16_t c) {
        if (c < 128)
            ascii.add(c);
        else
            others.push_back(c);
    });
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = u[i];
        if (c < 128 ? ascii.has(c) : std::find(others.begin(), others.end(), c) != others.end()) return true;
    }
    return false;
}

// Appends to `out` every position of `text` holding one of the `count` units of `wanted`; whether one
// was other than a line feed. A count known when compiled is given as `Fixed`.
template <std::size_t Fixed>
bool findUnits(const char16_t* text, qsizetype n, const char16_t* wanted, std::size_t count,
               std::vector<qsizetype>& out) {
    if constexpr (Fixed > 0) count = Fixed;
    bool found = false;
    qsizetype i = 0;
#if defined(__SSE2__)
    __m128i units[kMaxWanted];
    for (std::size_t k = 0; k < count; ++k) units[k] = _mm_set1_epi16(short(wanted[k]));
    const __m128i lineFeed = _mm_set1_epi16(short(u'\n'));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        __m128i hit = _mm_setzero_si128();
        for (std::size_t k = 0; k < count; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, units[k]));
        unsigned mask = unsigned(_mm_movemask_epi8(hit));
        if (!mask) continue;
        const unsigned feeds = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, lineFeed)));
        found = found || (mask & ~feeds) != 0;
        for (; mask; mask &= mask - 1, mask &= mask - 1) out.push_back(i + __builtin_ctz(mask) / 2);
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = text[i];
        if (std::find(wanted, wanted + count, c) != wanted + count) {
            out.push_back(i);
            found = found || c != u'\n';
        }
    }
    return found;
}

// The one text node a parse makes of a text without marks.
InlineNode wholeText(qsizetype length, qsizetype shift) {
    InlineNode n;
    n.range = {0, length};
    n.shift(shift);
    return n;
}

class Parser {
  public:
    // Every node made holds its positions in the text moved by `shift`.
    Parser(QStringView text, const ExtensionRegistry& registry, int depth, qsizetype shift)
        : t_(text), reg_(registry), n_(text.size()), depth_(depth), shift_(shift) {}

    InlineNodes run() {
        // Text without a unit that any step looks at is one text node.
        if (!prepare()) {
            InlineNodes whole;
            whole.push_back(textNode({0, n_}));  // moved in, where a braced list would copy
            return whole;
        }
        std::size_t pos = 0;
        return build(0, n_, pos, depth_);
    }

  private:
    // Runs the steps and sorts the spans; false when the text holds no unit any step looks at.
    bool prepare() {
        if (!findMarks()) return false;
        taken_.assign(std::size_t(n_), kFree);
        findCodeSpans();
        findEscapes();
        countProtected();
        findBracketSpans();
        findEmphasis();
        const auto before = [](const Span& a, const Span& b) {
            if (a.range.location != b.range.location) return a.range.location < b.range.location;
            return a.range.length > b.range.length;
        };
        if (spans_.size() <= 32) {
            // Few spans: a stable insertion sort, without the buffer std::stable_sort takes.
            for (std::size_t i = 1; i < spans_.size(); ++i)
                for (std::size_t j = i; j > 0 && before(spans_[j], spans_[j - 1]); --j)
                    std::swap(spans_[j], spans_[j - 1]);
        } else {
            std::stable_sort(spans_.begin(), spans_.end(), before);
        }
        return true;
    }

    QStringView t_;
    const ExtensionRegistry& reg_;
    qsizetype n_;
    int depth_;
    qsizetype shift_;
    ScratchLease scratch_;
    // The units a bracket, dollar, directive or extension span can start with.
    AsciiSet asciiStarter_;
    std::vector<char16_t>& otherStarters_ = (*scratch_).otherStarters;
    // Every position of a unit some step looks at ("`", "\\", "*", "_", a line feed or a span's first
    // unit), in order: each step walks these instead of the whole text.
    std::vector<qsizetype>& marks_ = (*scratch_).marks;
    std::vector<std::uint8_t>& taken_ = (*scratch_).taken;
    // Per range of protectedRanges_ and one past the last: the protected units before it.
    std::vector<qsizetype>& protectedCount_ = (*scratch_).protectedCount;
    std::vector<Span>& spans_ = (*scratch_).spans;
    // Code spans and escapes, sorted and merged where they meet.
    std::vector<Range>& protectedRanges_ = (*scratch_).protectedRanges;
    std::vector<NextAnswer>& nextOf_ = (*scratch_).nextOf;
    // Every "(" a scan for a closer passed, in order, with its closer.
    std::vector<ParenPair>& parenPairs_ = (*scratch_).parenPairs;
    std::size_t parenCursor_ = 0;
    BracketScanMemo bracketMemo_;

    char16_t at(qsizetype i) const { return t_[i].unicode(); }

    bool startsSpan(char16_t c) const {
        if (c < 128) return asciiStarter_.has(c);
        return std::find(otherStarters_.begin(), otherStarters_.end(), c) != otherStarters_.end();
    }

    // Gathers the marks; false when none but line feeds were found.
    bool findMarks() {
        forEachStarter(reg_, [&](char16_t c) {
            if (c < 128)
                asciiStarter_.add(c);
            else
                otherStarters_.push_back(c);
        });
        AsciiSet ascii = asciiStarter_;
        for (char16_t c : {u'`', u'\\', u'*', u'_', u'\n'}) ascii.add(c);
        const auto* u = reinterpret_cast<const char16_t*>(t_.utf16());
        // A short list of units is looked for eight at a time.
        const std::size_t count = ascii.size() + otherStarters_.size();
        if (count <= kMaxWanted) {
            char16_t wanted[kMaxWanted];
            ascii.copyTo(wanted);
            std::copy(otherStarters_.begin(), otherStarters_.end(), wanted + ascii.size());
            // The set of a registry that adds no starters.
            constexpr std::size_t kUsual = std::size(kFixedMarks) + 1;
            return count == kUsual ? findUnits<kUsual>(u, n_, wanted, count, marks_)
                                   : findUnits<0>(u, n_, wanted, count, marks_);
        }
        bool found = false;
        for (qsizetype i = 0; i < n_; ++i) {
            const char16_t c = u[i];
            if (c < 128 ? ascii.has(c) : (!otherStarters_.empty() && startsSpan(c))) {
                marks_.push_back(i);
                found = found || c != u'\n';
            }
        }
        return found;
    }

    // The first position at or after i holding u (n_ when none). Each unit keeps the last answer and the
    // window it holds for, so the mostly rising queries of one parse read the text about once per unit
    // instead of building a table over the whole text.
    qsizetype next(char16_t u, qsizetype i) {
        if (i >= n_) return n_;
        NextAnswer* a = nullptr;
        for (NextAnswer& known : nextOf_)
            if (known.unit == u) a = &known;
        if (!a) a = &nextOf_.emplace_back(NextAnswer{u, n_, n_});
        if (i >= a->from && i <= a->found) return a->found;
        const qsizetype limit = i < a->from ? a->from : n_;
        const qsizetype k = t_.left(limit).indexOf(QChar(u), i);
        if (k >= 0)
            a->found = k;
        else if (i > a->found)
            a->found = n_;
        a->from = i;
        return a->found;
    }
    // The first u at or after i on the same line (-1 when an LF or the end comes first).
    qsizetype nextOnLine(char16_t u, qsizetype i) {
        const qsizetype k = next(u, i);
        return (k < n_ && k < next(u'\n', i)) ? k : -1;
    }

    bool escapedAt(qsizetype i) const {
        qsizetype k = 0;
        while (i - k - 1 >= 0 && at(i - k - 1) == u'\\') ++k;
        return k % 2 == 1;
    }

    void mark(Range r, Taken what) {
        for (qsizetype i = r.location; i < r.end(); ++i) taken_[i] = what;
    }

    // Step 1: code spans. A closer is the next run of the opener's length.
    void findCodeSpans() {
        std::vector<CodeRun>& runs = (*scratch_).codeRuns;
        qsizetype resume = 0;
        for (const qsizetype i : marks_) {
            if (i < resume || at(i) != u'`') continue;
            qsizetype e = i;
            while (e < n_ && at(e) == u'`') ++e;
            const qsizetype s = escapedAt(i) ? i + 1 : i;
            if (e > s) runs.push_back({s, e - s});
            resume = e;
        }
        if (runs.empty()) return;
        // Per run, the next later run of its length (runs.size() when none).
        std::vector<std::size_t>& nextSame = (*scratch_).nextSameRun;
        std::vector<std::size_t>& lastOfLength = (*scratch_).lastRunOfLength;
        qsizetype longest = 0;
        for (const CodeRun& run : runs) longest = std::max(longest, run.length);
        lastOfLength.assign(std::size_t(longest) + 1, runs.size());
        nextSame.resize(runs.size());
        for (std::size_t k = runs.size(); k-- > 0;) {
            std::size_t& last = lastOfLength[std::size_t(runs[k].length)];
            nextSame[k] = last;
            last = k;
        }
        for (std::size_t r = 0; r < runs.size();) {
            const CodeRun open = runs[r];
            if (open.start + open.length >= n_) break;
            const std::size_t closer = nextSame[r];
            if (closer == runs.size()) {
                ++r;
                continue;
            }
            const CodeRun close = runs[closer];
            qsizetype cs = open.start + open.length, ce = close.start;
            const QStringView inner = t_.mid(cs, ce - cs);
            if (inner.size() > 1 && inner.front() == u' ' && inner.back() == u' ' &&
                std::any_of(inner.begin(), inner.end(), [](QChar c) { return c != u' '; })) {
                ++cs;
                --ce;
            }
            Span s{Span::Kind::Code, {open.start, close.start + close.length - open.start}, {cs, ce - cs}};
            mark(s.range, kCode);
            protectedRanges_.push_back(s.range);
            spans_.push_back(std::move(s));
            r = closer + 1;
        }
    }

    // Step 2: a backslash before ASCII punctuation.
    void findEscapes() {
        qsizetype resume = 0;
        for (const qsizetype i : marks_) {
            if (i < resume || i + 1 >= n_ || at(i) != u'\\') continue;
            if (taken_[i] == kFree && isAsciiPunctuation(at(i + 1))) {
                Span s{Span::Kind::Escape, {i, 2}, {i + 1, 1}};
                s.markers = {{i, 1}};
                mark(s.range, kEscape);
                protectedRanges_.push_back(s.range);
                spans_.push_back(std::move(s));
                resume = i + 2;
            }
        }
        std::sort(protectedRanges_.begin(), protectedRanges_.end(),
                  [](Range a, Range b) { return a.location < b.location; });
    }

    // Merges the sorted protected ranges that overlap and counts the units before each.
    void countProtected() {
        std::vector<Range>& ranges = protectedRanges_;
        std::size_t kept = 0;
        for (const Range r : ranges) {
            if (kept > 0 && r.location <= ranges[kept - 1].end())
                ranges[kept - 1].length =
                    std::max(ranges[kept - 1].end(), r.end()) - ranges[kept - 1].location;
            else
                ranges[kept++] = r;
        }
        ranges.resize(kept);
        protectedCount_.assign(kept + 1, 0);
        for (std::size_t k = 0; k < kept; ++k) protectedCount_[k + 1] = protectedCount_[k] + ranges[k].length;
    }

    // The protected units in [0, x).
    qsizetype protectedBefore(qsizetype x) const {
        const auto after = std::partition_point(protectedRanges_.begin(), protectedRanges_.end(),
                                                [&](Range r) { return r.location < x; });
        const std::size_t k = std::size_t(after - protectedRanges_.begin());
        if (k == 0) return 0;
        const Range last = protectedRanges_[k - 1];
        return protectedCount_[k - 1] + std::min(last.length, x - last.location);
    }

    qsizetype protectedUnits(Range r) const {
        if (protectedRanges_.empty()) return 0;
        return protectedBefore(r.end()) - protectedBefore(r.location);
    }

    // The ")" that closes the "(" at `open` on its line (-1 when none). A scan from `open` pairs every "("
    // it passes (a pair depends only on the text after its "("), and the links of a text ask at rising
    // places, so each unit is read about once.
    qsizetype matchingParen(qsizetype open) {
        // Asked at rising places, the pair is found from where the last question stopped.
        if (parenCursor_ > 0 && parenPairs_[parenCursor_ - 1].open >= open)
            parenCursor_ =
                std::size_t(std::partition_point(parenPairs_.begin(), parenPairs_.end(),
                                                 [&](const ParenPair& p) { return p.open < open; }) -
                            parenPairs_.begin());
        while (parenCursor_ < parenPairs_.size() && parenPairs_[parenCursor_].open < open) ++parenCursor_;
        if (parenCursor_ < parenPairs_.size() && parenPairs_[parenCursor_].open == open)
            return parenPairs_[parenCursor_].close;
        // Pairs are kept only while they stay in order.
        const bool keep = parenPairs_.empty() || parenPairs_.back().open < open;
        const std::size_t first = parenPairs_.size();
        std::vector<qsizetype>& stack = (*scratch_).openParens;
        stack.clear();
        qsizetype found = -1;
        for (qsizetype i = open; i < n_; ++i) {
            const char16_t u = at(i);
            if (u == u'\n') break;
            if (u == u'(') {
                stack.push_back(qsizetype(parenPairs_.size()));
                parenPairs_.push_back({i, -1});
            } else if (u == u')' && !stack.empty()) {
                parenPairs_[std::size_t(stack.back())].close = i;
                stack.pop_back();
                if (stack.empty()) {
                    found = i;
                    break;
                }
            }
        }
        if (!keep) parenPairs_.resize(first);
        return found;
    }

    std::optional<Span> imageEmbedAt(qsizetype p) {
        const qsizetype d = nextOnLine(u']', p + 3);
        if (d < 0 || d + 1 >= n_ || at(d + 1) != u']') return std::nullopt;
        Span s{Span::Kind::ImageEmbed, {p, d + 2 - p}, {p + 3, d - p - 3}};
        s.markers = {{p, 3}, {d, 2}};
        return s;
    }

    std::optional<Span> wikiLinkAt(qsizetype p) {
        const qsizetype d = nextOnLine(u']', p + 2);
        if (d < 0 || d + 1 >= n_ || at(d + 1) != u']') return std::nullopt;
        Span s{Span::Kind::WikiLink, {p, d + 2 - p}, {}};
        s.markers = {{p, 2}, {d, 2}};
        const qsizetype b = next(u'|', p + 2);
        if (b < d) {
            s.content = {p + 2, b - p - 2};
            s.id = Range{b + 1, d - b - 1};
        } else {
            s.content = {p + 2, d - p - 2};
        }
        return s;
    }

    // Links and images: [text](url) and ![alt](url); `textStart` is where the text begins.
    std::optional<Span> linkAt(qsizetype p, qsizetype textStart, bool image) {
        if (textStart >= n_) return std::nullopt;
        const qsizetype e = nextOnLine(u']', textStart);
        if (e < 0 || (!image && e == textStart)) return std::nullopt;
        if (e + 1 >= n_ || at(e + 1) != u'(') return std::nullopt;
        const qsizetype c = matchingParen(e + 1);
        if (c < 0 || c == e + 2) return std::nullopt;
        Span s{image ? Span::Kind::Image : Span::Kind::Link, {p, c + 1 - p}, {textStart, e - textStart}};
        s.url = {e + 2, c - e - 2};
        s.markers = {{p, textStart - p}, {e, 1}, {e + 1, 1}, {c, 1}};
        return s;
    }

    std::optional<Span> latexAt(qsizetype p) {
        if (p > 0 && at(p - 1) == u'$') return std::nullopt;
        const qsizetype i = nextOnLine(u'$', p + 1);
        if (i < 0 || i == p + 1) return std::nullopt;
        if (i + 1 < n_ && at(i + 1) == u'$') return std::nullopt;
        if (!InlineParser::isLikelyLatex(t_.mid(p + 1, i - p - 1))) return std::nullopt;
        Span s{Span::Kind::InlineLatex, {p, i + 1 - p}, {p + 1, i - p - 1}};
        s.markers = {{p, 1}, {i, 1}};
        return s;
    }

    std::optional<Span> extensionAt(qsizetype p) {
        for (const auto& entry : reg_.entries) {
            const QStringView open = entry.open, close = entry.close;
            if (open.isEmpty() || close.isEmpty()) continue;
            const qsizetype w = p + open.size();
            if (at(p) != open[0] || w > n_ || t_.mid(p, open.size()) != open) continue;
            if (entry.syntax.rejectsOpenerRun && p > 0 && at(p - 1) == open[0]) continue;
            if (w >= n_) continue;
            const qsizetype tpos = nextOnLine(close[0].unicode(), w);
            if (tpos < 0) continue;
            const qsizetype m = close.size();
            if (tpos + m > n_ || t_.mid(tpos, m) != close) continue;
            if (tpos == w && entry.syntax.requiresNonEmptyContent) continue;
            if (entry.syntax.rejectsCloserRun && tpos + m < n_ && at(tpos + m) == close.back()) continue;
            Span s{Span::Kind::Ext, {p, tpos + m - p}, {w, tpos - w}};
            s.markers = {{p, open.size()}, {tpos, m}};
            s.extensionID = entry.id;
            s.parsesContent = entry.syntax.parsesContent;
            return s;
        }
        return std::nullopt;
    }

    bool passesProtection(const Span& s) const {
        if (s.kind == Span::Kind::Link) return protectedUnits(s.range) == protectedUnits(s.content);
        return protectedUnits(s.range) == 0;
    }

    // Step 3: bracket, dollar, directive and extension spans.
    void findBracketSpans() {
        const bool directives = !reg_.directives.byMarker.isEmpty();
        qsizetype resume = 0;
        for (const qsizetype p : marks_) {
            if (p < resume || taken_[p] != kFree || !startsSpan(at(p))) continue;
            const char16_t u = at(p);
            std::optional<Span> s;
            if (u == u'!' && p + 2 < n_ && at(p + 1) == u'[' && at(p + 2) == u'[')
                s = imageEmbedAt(p);
            else if (u == u'[' && p + 1 < n_ && at(p + 1) == u'[')
                s = wikiLinkAt(p);
            else if (u == u'!' && p + 1 < n_ && at(p + 1) == u'[')
                s = linkAt(p, p + 2, true);
            else if (u == u'[')
                s = linkAt(p, p + 1, false);
            else if (u == u'$' && !(p + 1 < n_ && at(p + 1) == u'$'))
                s = latexAt(p);
            if (!s && directives) {
                if (auto m = reg_.directives.match(t_, p, n_, &bracketMemo_)) {
                    s = Span{Span::Kind::Ext, m->range, m->contentRange};
                    s->markers = Markers(m->markers);
                    s->extensionID = m->nodeID;
                    s->parsesContent = m->parsesContent;
                }
            }
            if (!s && !reg_.entries.empty()) s = extensionAt(p);
            if (s && passesProtection(*s)) {
                const Range r = s->range;
                for (qsizetype i = r.location; i < r.end(); ++i)
                    if (taken_[i] == kFree) taken_[i] = kSpan;
                spans_.push_back(std::move(*s));
                resume = r.end();
            }
        }
    }

    // Steps 4 and 5: delimiter runs of "*" and "_", paired from the closers' side.
    void findEmphasis() {
        std::vector<DelimRun>& runs = (*scratch_).delimRuns;
        qsizetype line = 0, resume = 0;
        for (const qsizetype i : marks_) {
            // A run holds only its own unit, so no line feed is passed over.
            if (i < resume) continue;
            const char16_t u = at(i);
            if (u == u'\n') ++line;
            if ((u != u'*' && u != u'_') || taken_[i] != kFree) continue;
            qsizetype e = i;
            while (e < n_ && at(e) == u) ++e;
            const bool hasPrev = i > 0, hasNext = e < n_;
            const char16_t prev = hasPrev ? at(i - 1) : 0, nextU = hasNext ? at(e) : 0;
            const bool prevSpace = !hasPrev || isWhite(prev), nextSpace = !hasNext || isWhite(nextU);
            const bool prevPunct = hasPrev && isAsciiPunctuation(prev),
                       nextPunct = hasNext && isAsciiPunctuation(nextU);
            const bool left = !nextSpace && (!nextPunct || prevSpace || prevPunct);
            const bool right = !prevSpace && (!prevPunct || nextSpace || nextPunct);
            bool canOpen = left, canClose = right;
            if (u == u'_') {
                canOpen = left && (!right || prevPunct);
                canClose = right && (!left || nextPunct);
            }
            runs.push_back({u, e - i, i, e, canOpen, canClose, line});
            resume = e;
        }
        // One stack per delimiter unit: openers of the other unit are always passed over.
        std::vector<std::size_t>& stars = (*scratch_).stars;
        std::vector<std::size_t>& lows = (*scratch_).lows;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            DelimRun& c = runs[r];
            std::vector<std::size_t>& stack = c.ch == u'*' ? stars : lows;
            if (c.canClose) {
                for (std::ptrdiff_t k = std::ptrdiff_t(stack.size()) - 1; k >= 0 && c.free() > 0; --k) {
                    DelimRun& o = runs[stack[std::size_t(k)]];
                    if (o.lineIdx != c.lineIdx) {
                        stack.erase(stack.begin() + k);
                        continue;
                    }
                    const qsizetype sum = o.originalLength + c.originalLength;
                    if ((o.canClose || c.canOpen) && sum % 3 == 0 &&
                        !(o.originalLength % 3 == 0 && c.originalLength % 3 == 0))
                        continue;
                    const qsizetype k3 = std::min({c.free(), o.free(), qsizetype(3)});
                    Span s{
                        Span::Kind::Emphasis, {o.rightEdge - k3, c.leftEdge + k3 - (o.rightEdge - k3)}, {}};
                    s.emphasis = k3 == 1   ? EmphasisKind::Italic
                                 : k3 == 2 ? EmphasisKind::Bold
                                           : EmphasisKind::BoldItalic;
                    s.markers = {{o.rightEdge - k3, k3}, {c.leftEdge, k3}};
                    spans_.push_back(std::move(s));
                    o.rightEdge -= k3;
                    c.leftEdge += k3;
                    if (o.free() == 0) stack.erase(stack.begin() + k);
                }
            }
            if (c.canOpen && c.free() > 0) stack.push_back(r);
        }
    }

    // A span's node without its children.
    InlineNode headOf(const Span& s) const {
        InlineNode n;
        setHead(n, s);
        return n;
    }
    // The same written over a node made empty.
    void setHead(InlineNode& n, const Span& s) const {
        n.range = s.range;
        n.content = s.content;
        n.url = s.url;
        n.setID(s.id);
        n.emphasis = s.emphasis;
        n.markers = s.markers;
        if (!s.extensionID.isEmpty()) n.extensionID = s.extensionID;
        switch (s.kind) {
            case Span::Kind::Code:
                n.kind = InlineNode::Kind::Code;
                break;
            case Span::Kind::Image:
                n.kind = InlineNode::Kind::Image;
                break;
            case Span::Kind::WikiLink:
                n.kind = InlineNode::Kind::WikiLink;
                break;
            case Span::Kind::ImageEmbed:
                n.kind = InlineNode::Kind::ImageEmbed;
                break;
            case Span::Kind::InlineLatex:
                n.kind = InlineNode::Kind::InlineLatex;
                break;
            case Span::Kind::Escape:
                n.kind = InlineNode::Kind::Escape;
                break;
            case Span::Kind::Emphasis:
                n.kind = InlineNode::Kind::Emphasis;
                n.content = {};
                break;
            case Span::Kind::Link:
                n.kind = InlineNode::Kind::Link;
                break;
            case Span::Kind::Ext:
                n.kind = InlineNode::Kind::Ext;
                break;
        }
        n.shift(shift_);
    }

    // Emphasis nests the spans between its markers; a link's text and a parsed extension's content are
    // parsed afresh.
    static Range innerOf(const Span& s) {
        return {s.markers[0].end(), s.markers[1].location - s.markers[0].end()};
    }
    static bool parsesAfresh(const Span& s) {
        return s.kind == Span::Kind::Link || (s.kind == Span::Kind::Ext && s.parsesContent);
    }

    // The span's node with its children, made in `n`.
    void makeNode(InlineNode& n, const Span& s, std::size_t& pos, int depth) {
        setHead(n, s);
        if (s.kind == Span::Kind::Emphasis) {
            const Range inner = innerOf(s);
            if (depth + 1 >= kMaxInlineDepth) {
                if (inner.length > 0) n.children.push_back(textNode(inner));
            } else {
                n.children = build(inner.location, inner.end(), pos, depth + 1);
            }
        } else if (parsesAfresh(s)) {
            n.children = freshParse(s.content, depth);
        }
    }

  public:
    // What run() makes, handed to `sink` node by node as build() would order them, text nodes left out.
    void walk(InlineSink& sink) {
        if (!prepare()) return;
        std::size_t pos = 0;
        walk(0, n_, pos, depth_, sink);
    }

  private:
    void walk(qsizetype windowStart, qsizetype windowEnd, std::size_t& pos, int depth, InlineSink& sink) {
        while (pos < spans_.size()) {
            const Span& s = spans_[pos];
            if (s.range.location < windowStart || s.range.end() > windowEnd) break;
            ++pos;
            sink.take(headOf(s));
            if (s.kind == Span::Kind::Emphasis) {
                if (depth + 1 < kMaxInlineDepth) {
                    const Range inner = innerOf(s);
                    walk(inner.location, inner.end(), pos, depth + 1, sink);
                }
            } else if (parsesAfresh(s) && s.content.length > 0 && depth + 1 < kMaxInlineDepth &&
                       holdsMarks(t_.mid(s.content.location, s.content.length), reg_)) {
                Parser(t_.mid(s.content.location, s.content.length), reg_, depth + 1,
                       shift_ + s.content.location)
                    .walk(sink);
            }
            while (pos < spans_.size() && spans_[pos].range.location >= s.range.location &&
                   spans_[pos].range.end() <= s.range.end())
                ++pos;
        }
    }

    InlineNode textNode(Range r) const {
        InlineNode n;
        n.kind = InlineNode::Kind::Text;
        n.range = r;
        n.shift(shift_);
        return n;
    }

    InlineNodes freshParse(Range r, int depth) {
        if (r.length <= 0) return {};
        if (depth + 1 >= kMaxInlineDepth) return {textNode(r)};
        if (!holdsMarks(t_.mid(r.location, r.length), reg_))
            return {wholeText(r.length, shift_ + r.location)};
        return Parser(t_.mid(r.location, r.length), reg_, depth + 1, shift_ + r.location).run();
    }

    // How many nodes build() makes for the window: its outermost spans and the text between them.
    std::size_t nodeCount(qsizetype windowStart, qsizetype windowEnd, std::size_t pos) const {
        std::size_t count = 0;
        qsizetype cursor = windowStart;
        while (pos < spans_.size()) {
            const Span& s = spans_[pos];
            if (s.range.location < windowStart || s.range.end() > windowEnd) break;
            ++pos;
            count += cursor < s.range.location ? 2 : 1;
            while (pos < spans_.size() && spans_[pos].range.location >= s.range.location &&
                   spans_[pos].range.end() <= s.range.end())
                ++pos;
            cursor = s.range.end();
        }
        return count + (cursor < windowEnd ? 1 : 0);
    }

    // Step 6: the tree from the sorted spans, sharing one position across the recursion.
    InlineNodes build(qsizetype windowStart, qsizetype windowEnd, std::size_t& pos, int depth) {
        InlineNodes out;
        out.reserve(nodeCount(windowStart, windowEnd, pos));
        qsizetype cursor = windowStart;
        while (pos < spans_.size()) {
            const Span& s = spans_[pos];
            if (s.range.location < windowStart || s.range.end() > windowEnd) break;
            ++pos;
            if (cursor < s.range.location) out.push_back(textNode({cursor, s.range.location - cursor}));
            makeNode(out.emplace_back(), s, pos, depth);  // `out` holds room for all: the node stays put
            while (pos < spans_.size() && spans_[pos].range.location >= s.range.location &&
                   spans_[pos].range.end() <= s.range.end())
                ++pos;
            cursor = s.range.end();
        }
        if (cursor < windowEnd) out.push_back(textNode({cursor, windowEnd - cursor}));
        return out;
    }
};

}  // namespace

InlineNodes InlineParser::parse(QStringView text, const ExtensionRegistry& registry) {
    return parse(text, registry, 0);
}

InlineNodes InlineParser::parse(QStringView text, const ExtensionRegistry& registry, qsizetype shift) {
    if (text.isEmpty()) return {};
    const node_arena::Scope arena;
    if (!holdsMarks(text, registry)) {
        InlineNodes whole(1);
        whole[0] = wholeText(text.size(), shift);
        return whole;
    }
    return Parser(text, registry, 0, shift).run();
}

void InlineParser::walk(QStringView text, const ExtensionRegistry& registry, qsizetype shift,
                        InlineSink& sink) {
    if (text.isEmpty() || !holdsMarks(text, registry)) return;
    Parser(text, registry, 0, shift).walk(sink);
}

bool InlineParser::isLikelyLatex(QStringView content) {
    const QStringView t = trimmed(content);
    if (t.isEmpty()) return false;
    static const QRegularExpression plainNumber(
        QStringLiteral("\\A[+-]?[0-9]+(?:,[0-9]{3})*(?:\\.[0-9]+)?\\z"));
    if (plainNumber.match(t.toString()).hasMatch()) return false;
    qsizetype specials = 0;
    for (QChar c : t)
        if (QStringView(u"\\^_{}=+-*/<>").contains(c)) ++specials;
    qsizetype words = 0;
    bool inWord = false;
    for (QChar c : t) {
        const bool space = c.isSpace();
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    if (specials == 1) return words < 7;
    if (specials == 2) return words < 41;
    if (specials >= 3) return words < 121;
    return t.size() <= 3 &&
           std::all_of(t.begin(), t.end(), [](QChar c) { return isAsciiLetter(c.unicode()); });
}

}  // namespace tessaline
