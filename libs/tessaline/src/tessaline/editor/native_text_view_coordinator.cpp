// The coordinator's state, lifecycle, parse cache, restyle pipeline, text change and selection handling,
// document loads and caret context.
#include "tessaline/editor/native_text_view_coordinator.hpp"

#include "tessaline/render/markdown_ast_styler.hpp"
#include "tessaline/render/markdown_styler.hpp"
#include "tessaline/render/marker_queries.hpp"
#include "tessaline/render/table_styling.hpp"
#include "tessaline/table_model.hpp"
#include "tessaline/text_units.hpp"

#include <QElapsedTimer>
#include <QPromise>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tessaline {

namespace {

using Tag = MarkdownTokenKind::Tag;

bool isParagraphBreakUnit(char16_t u) {
    return u == u'\n' || u == u'\r' || u == 0x2029;
}

bool overlaps(Range a, Range b) {
    return intersection(a, b).length >= 1;
}

// Sharing a character or a boundary.
bool meetsOrTouches(Range a, Range b) {
    return a.location <= b.end() && b.location <= a.end();
}

// The blocks on either side of an edit whose text is unchanged but which the edit split off a block or joined
// to one (a "$$" or fence line made or broken, a line break typed or undone): their tokens may differ (a code
// span pairs other backticks). Walks away from the edit `changed` (new text; the text changed in length by
// `delta`) until a block stands where it stood before, as it was; beyond it the text parses as before.
std::vector<Range> reshapedBlocks(const ParsedMarkdown& before, const ParsedMarkdown& now, Range changed,
                                  qsizetype delta) {
    std::vector<Range> out;
    if (changed.location == kNotFound || before.length() != now.length() - delta) return out;
    // Whether `b` (new text) stood at `was` (old text) as it is.
    const auto stood = [&before](const Block& b, qsizetype was) {
        const auto [at, end] = before.blocksMeeting(was, was);
        for (std::size_t j = at; j < end; ++j) {
            const Block old = before.block(j);
            if (old.range.location == was && old.range.length == b.range.length && old.kind == b.kind)
                return true;
        }
        return false;
    };
    const std::size_t count = now.blockCount();
    // From the blocks at the edit's ends: those inside a long edit are not walked.
    const std::size_t first = now.blocksMeeting(changed.end(), changed.end()).first;
    const std::size_t last = now.blocksMeeting(changed.location, changed.location).second;
    // Below the edit.
    for (std::size_t i = first; i < count; ++i) {
        const Block b = now.block(i);
        if (b.range.location < changed.end()) continue;  // it meets the edit
        if (stood(b, b.range.location - delta)) break;
        if (b.range.length > 0) out.push_back(b.range);
    }
    // Above it.
    for (std::size_t i = std::min(last, count); i-- > 0;) {
        const Block b = now.block(i);
        if (b.range.end() > changed.location) continue;  // it meets the edit
        if (stood(b, b.range.location)) break;
        if (b.range.length > 0) out.push_back(b.range);
    }
    return out;
}

}  // namespace

// ---- Lifecycle ----

NativeTextViewCoordinator::NativeTextViewCoordinator(TextBuffer& buffer, EditorView* view, QString fontName,
                                                     double fontSize)
    : buffer_(buffer),
      view_(view ? view : &fallbackView_),
      fontName_(std::move(fontName)),
      fontSize_(fontSize) {
    buffer_.setDelegate(this);
    synced_ = heldBufferText();
    keepHeldRevisions();
}

NativeTextViewCoordinator::~NativeTextViewCoordinator() {
    for (auto& c : busConnections_) QObject::disconnect(c);
    QObject::disconnect(appearanceConnection_);
    if (buffer_.delegate() == this) buffer_.setDelegate(nullptr);
}

std::optional<QRectF> NativeTextViewCoordinator::inlineCaretRect() {
    const auto parsed = parsedDocument(text(), std::nullopt);
    const Range sel = buffer_.selection();
    if (const auto context = inlineTokenContext(sel.location, *parsed)) {
        if (auto rect = view_->viewportRect(tokenSpan(context->token))) return rect;
    }
    return view_->viewportRect(sel);
}

void NativeTextViewCoordinator::reportInlineCaretRect() {
    if (!isWikiLinkActive && !isImageEmbedActive) return;
    const auto rect = inlineCaretRect();
    if (!rect) return;
    QTimer::singleShot(0, &context_, [this, r = *rect] {
        if (onCaretRectChange) onCaretRectChange(r);
    });
}

std::optional<QString> NativeTextViewCoordinator::nameForID(const QString& id) const {
    if (configuration_.nameForID) return configuration_.nameForID(id);
    const auto& resolver = configuration_.markdown.services.wikiLinks;
    return resolver ? resolver->name(id) : std::nullopt;
}

void NativeTextViewCoordinator::setHeightBehavior(HeightBehavior behavior) {
    configuration_.markdown.heightBehavior = behavior;
}

void NativeTextViewCoordinator::apply(const EditorConfiguration& configuration) {
    configuration_ = configuration;
    registerBusObservers();
    if (registeredAppearanceName_ != configuration_.appearanceDidChangeNotification) {
        QObject::disconnect(appearanceConnection_);
        registeredAppearanceName_.reset();
        if (const auto& name = configuration_.appearanceDidChangeNotification) {
            appearanceConnection_ = EditorBus::shared().subscribe(
                *name, &context_,
                [this](const EditorNotification& n) { restyleForAppearanceChange(n.object); });
            registeredAppearanceName_ = name;
        }
    }
    registry_ = ExtensionRegistry(configuration_.markdown.extensions, configuration_.markdown.directives);
    cachedParsedDocument_.reset();
    pendingRuns_.reset();
}

// ---- Undo per document ----

QUndoStack* NativeTextViewCoordinator::undoStack(TextBuffer&) {
    auto& stack = undoStacks_[documentKey()];
    if (!stack) stack = std::make_unique<QUndoStack>();
    return stack.get();
}

void NativeTextViewCoordinator::touchUndoRecency(const QString& key) {
    undoRecency_.erase(std::remove(undoRecency_.begin(), undoRecency_.end(), key), undoRecency_.end());
    undoRecency_.push_back(key);
    while (undoRecency_.size() > kUndoHistoryLimit) {
        const QString oldest = undoRecency_.front();
        undoRecency_.pop_front();
        undoStacks_.erase(oldest);
        undoBaselines_.erase(oldest);
        leftSelections_.erase(oldest);
    }
}

void NativeTextViewCoordinator::recordUndoBaseline(const std::optional<QString>& id, const QString& text) {
    undoBaselines_.try_emplace(id.value_or(kDefaultDocumentKey), text);
}

void NativeTextViewCoordinator::discardStaleUndoHistory() {
    const auto it = undoBaselines_.find(documentKey());
    if (it == undoBaselines_.end()) return;
    const QString baseline = it->second;
    undoBaselines_.erase(it);
    if (buffer_.text() == baseline) return;
    if (const auto stack = undoStacks_.find(documentKey()); stack != undoStacks_.end())
        stack->second->clear();
}

void NativeTextViewCoordinator::rememberLeftSelection(const QString& id, Range range, const QString& text) {
    leftSelections_[id] = {range, text};
}

std::optional<Range> NativeTextViewCoordinator::takeLeftSelection(const QString& id, const QString& text) {
    const auto it = leftSelections_.find(id);
    if (it == leftSelections_.end() || it->second.second != text) return std::nullopt;
    const Range range = it->second.first;
    leftSelections_.erase(it);
    return range;
}

// ---- Parse ----

std::vector<IndexedToken> ParsedDocument::TokenRun::of(MarkdownTokenKind::Tag tag) const {
    std::vector<IndexedToken> out;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind.tag == tag) out.emplace_back(first + i, tokens[i]);
    return out;
}

namespace {

// The blocks meeting [from, to] and one more on either side, as [first, last) indices.
std::pair<std::size_t, std::size_t> blockSpanNear(const ParsedMarkdown& parse, qsizetype from, qsizetype to) {
    if (parse.blockCount() == 0) return {0, 0};
    from = std::max<qsizetype>(from, 0);
    to = std::max(to, from);
    auto [first, last] = parse.blocksMeeting(from, to);
    return {first > 0 ? first - 1 : 0, std::min(last + 1, parse.blockCount())};
}

}  // namespace

std::shared_ptr<const ParsedDocument::TokenRun> ParsedDocument::tokensNear(qsizetype from,
                                                                           qsizetype to) const {
    const auto span = blockSpanNear(*parse_, from, to);
    if (lastRun_ && lastSpan_ == span) return lastRun_;
    auto run = std::make_shared<TokenRun>();
    run->first = parse_->firstTokenOf(span.first);
    run->tokens = parse_->tokens(run->first, parse_->firstTokenOf(span.second));
    lastSpan_ = span;
    lastRun_ = std::move(run);
    return lastRun_;
}

std::pair<std::size_t, std::vector<Block>> ParsedDocument::blocksNear(qsizetype from, qsizetype to) const {
    const auto [first, last] = blockSpanNear(*parse_, from, to);
    return {first, parse_->blocks(first, last)};
}

const std::vector<MarkdownToken>& ParsedDocument::tokens() const {
    if (!tokens_) tokens_ = parse_->tokens();
    return *tokens_;
}

const std::vector<Block>& ParsedDocument::blocks() const {
    if (!blocks_) blocks_ = parse_->blocks();
    return *blocks_;
}

const ParsedDocument::Classified& ParsedDocument::classified() const {
    if (classified_) return *classified_;
    Classified c;
    // Read in place: these kinds are few among the tokens, and only they are copied.
    parse_->forEachToken(0, parse_->tokenCount(),
                         [&c](std::size_t i, const MarkdownToken& t, qsizetype shift) {
                             std::vector<IndexedToken>* list = nullptr;
                             switch (t.kind.tag) {
                                 case Tag::CodeBlock:
                                     list = &c.codeBlock;
                                     break;
                                 case Tag::InlineLatex:
                                     list = &c.inlineLatex;
                                     break;
                                 case Tag::BlockLatex:
                                     list = &c.blockLatex;
                                     break;
                                 case Tag::ImageEmbed:
                                     list = &c.imageEmbed;
                                     break;
                                 case Tag::ImageLink:
                                     list = &c.imageLink;
                                     break;
                                 case Tag::Table:
                                     list = &c.table;
                                     break;
                                 default:
                                     return;
                             }
                             list->emplace_back(i, t.shifted(shift));
                         });
    classified_ = std::move(c);
    return *classified_;
}

std::shared_ptr<const ParsedDocument> NativeTextViewCoordinator::parsedDocument(
    const QString& text, std::optional<TextEdit> edit) {
    if (sliceLoad_) appendRemainingSlices();
    if (backgroundParse_) adoptBackgroundParse();
    const qsizetype L = text.size();
    if (cachedParsedDocument_ && cachedParsedLength_ == L && cachedParseGeneration_ == parseGeneration_)
        return cachedParsedDocument_;
    // The parse state is told the edit, so that it reads only the edited stretch of the text; holding a
    // copy of the text here instead would make the buffer copy the whole text at its next change.
    auto parse = parseState_.apply(text, edit, registry_);
    cachedParsedLength_ = L;
    cachedParseGeneration_ = parseGeneration_;
    // The same text again (a change that was refused): the state answers with the value it holds.
    if (cachedParsedDocument_ && cachedParsedDocument_->parse() == parse) return cachedParsedDocument_;
    cachedParsedDocument_ =
        std::make_shared<const ParsedDocument>(std::move(parse), ++parsedDocumentVersion_);
    return cachedParsedDocument_;
}

void NativeTextViewCoordinator::startBackgroundParse(const QString& text) {
    auto promise = std::make_shared<QPromise<std::shared_ptr<const ParsedMarkdown>>>();
    // A copy of its own: the worker must not share the buffer's string, which the next edit changes.
    BackgroundParse job{QString(text.constData(), text.size()), promise->future()};
    promise->start();
    QThreadPool::globalInstance()->start([promise, text = job.text, registry = registry_] {
        promise->addResult(ParsedMarkdown::build(Block::parse(text, registry), text, registry));
        promise->finish();
    });
    backgroundParse_ = std::move(job);
}

void NativeTextViewCoordinator::adoptBackgroundParse() {
    BackgroundParse job = std::move(*backgroundParse_);
    backgroundParse_.reset();
    const auto parse = job.result.result();
    parseState_.adopt(job.text, parse, registry_);
    ++parseGeneration_;
    // The fences are counted again for the text the parse is taken for (keys typed into the load left the
    // count behind), here rather than at the next key.
    if (std::exchange(backtickCensusNeedsRescan_, false)) {
        previousBacktickCount_ = MarkdownToken::backtickTripleCount(text());
        pendingBacktickWindow_.reset();
    }
    // The text as the worker read it: its parse stands as it is. Changed since, the state reads the change
    // at its next update.
    if (buffer_.revision() == loadedRevision_ && buffer_.text() == job.text) {
        cachedParsedDocument_ = std::make_shared<const ParsedDocument>(parse, ++parsedDocumentVersion_);
        cachedParsedLength_ = job.text.size();
        cachedParseGeneration_ = parseGeneration_;
    }
}

void NativeTextViewCoordinator::takeSelectionAfterLoad() {
    if (const auto selection = std::exchange(selectionAfterLoad_, std::nullopt);
        selection && selection->end() <= text().size())
        buffer_.setSelection(*selection);
}

bool NativeTextViewCoordinator::takeFinishedBackgroundParse() {
    if (sliceLoad_ || (backgroundParse_ && !backgroundParse_->result.isFinished())) return false;
    if (!backgroundParse_) {
        // Taken already by something that needed it.
        takeSelectionAfterLoad();
        return false;
    }
    const auto parsed = parsedDocument(text(), std::nullopt);
    takeSelectionAfterLoad();
    const Range sel = buffer_.selection();
    activeTokenIndices_ = activeTokens(*parsed, sel);
    applySpellingSuppression(*parsed, sel.location);
    previousActiveTokenIndices_ = activeTokenIndices_;
    previousCaretLocation_ = sel.location;
    previousSelectedRange_ = sel;
    parseAtLastChange_ = parsed;
    return true;
}

NativeTextViewCoordinator::ParseBase NativeTextViewCoordinator::parseBase() {
    const auto parsed = parsedDocument(text(), std::nullopt);
    return {text(), parsed->parse(), registry_};
}

std::set<std::size_t> NativeTextViewCoordinator::activeTokens(const ParsedDocument& parsed, Range selection) {
    const bool suppressed = !revealsAtCaret();
    if (activeTokenMemo_ && activeTokenMemo_->version == parsed.version &&
        activeTokenMemo_->selection == selection && activeTokenMemo_->suppressed == suppressed)
        return activeTokenMemo_->result;
    std::set<std::size_t> result;
    // Only tokens the selection meets, or ending where it starts, can be active: those around it.
    if (!suppressed && selection.location >= 0 && selection.location != kNotFound) {
        const auto run = parsed.tokensNear(selection.location,
                                           selection.location + std::max<qsizetype>(selection.length, 0));
        for (std::size_t i : MarkdownToken::activeIndices(selection, run->tokens, text(), false))
            result.insert(run->first + i);
    }
    activeTokenMemo_ = ActiveMemo{parsed.version, selection, suppressed, result};
    return result;
}

// ---- Restyle ----

std::vector<Range> NativeTextViewCoordinator::paragraphScopes(const std::vector<Range>& scope) const {
    // The styling pass anchors unfinished-link patterns ("[name", "[name](url") at the end of each scope
    // range. A paragraph that ends in one is also given as a range of its own, so it looks the same
    // whichever range restyled it; other paragraphs need no range of their own.
    const QString& t = text();
    auto endsUnfinished = [&](Range p) {
        qsizetype end = p.end();
        while (end > p.location && isLineTerminator(t[end - 1].unicode())) --end;
        bool closedBracket = false, closedParen = false;
        for (qsizetype i = end - 1; i >= p.location && !isLineTerminator(t[i].unicode()); --i) {
            const QChar c = t[i];
            if (c == u']') closedBracket = true;
            if (c == u')') closedParen = true;
            if (c == u'[' && !closedBracket) return true;
            if (c == u'(' && !closedParen && i > p.location && t[i - 1] == u']') return true;
        }
        return false;
    };
    std::vector<Range> out = scope;
    for (Range r : scope) {
        if (r.location == kNotFound || r.length <= 0 ||
            !QStringView(t).mid(r.location, r.length).contains(u'['))
            continue;
        for (Range p : paragraphRanges(r.location, r.length))
            if (p != r && endsUnfinished(p)) out.push_back(p);
    }
    return out;
}

namespace {

// How much text around the caret a long change styles at once, and how much a slice of the rest takes.
constexpr qsizetype kStyledAroundCaret = 16 * 1024;
constexpr qsizetype kDeferredSliceUnits = 8 * 1024;

// Where styling may start at or near `at` (towards the text's end when `forward`, else its start): before a
// block that continues nothing above it. A list's numbers run on over blank lines into the next list.
qsizetype styleBoundary(const ParsedMarkdown& parse, qsizetype at, bool forward) {
    const std::size_t n = parse.blockCount();
    if (n == 0 || at <= 0) return std::max<qsizetype>(at, 0);
    std::size_t i = parse.blocksMeeting(at, at).first;
    if (i >= n) return parse.length();
    // A block that starts after `at` is a boundary only going forward; going back, the one holding it.
    if (!forward && parse.block(i).range.location > at && i > 0) --i;
    auto continues = [](const Block& b) {
        return b.kind.tag == BlockKind::Tag::List || b.kind.tag == BlockKind::Tag::Blank;
    };
    if (forward) {
        if (parse.block(i).range.location < at) ++i;
        while (i < n && continues(parse.block(i))) ++i;
        return i < n ? parse.block(i).range.location : parse.length();
    }
    while (i > 0 && continues(parse.block(i))) --i;
    return i == 0 ? 0 : parse.block(i).range.location;
}

std::vector<Range> unionOf(std::vector<Range> ranges) {
    std::erase_if(ranges, [](Range r) { return r.location == kNotFound || r.location < 0 || r.length <= 0; });
    std::sort(ranges.begin(), ranges.end(), [](Range a, Range b) { return a.location < b.location; });
    std::vector<Range> out;
    for (Range r : ranges) {
        if (!out.empty() && r.location <= out.back().end())
            out.back().length = std::max(out.back().end(), r.end()) - out.back().location;
        else
            out.push_back(r);
    }
    return out;
}

// The parts of the ranges (ascending, disjoint) inside `part`, and those outside it.
std::vector<Range> inside(const std::vector<Range>& ranges, Range part) {
    std::vector<Range> out;
    for (Range r : ranges)
        if (const Range cut = intersection(r, part); cut.length > 0) out.push_back(cut);
    return out;
}

std::vector<Range> outside(const std::vector<Range>& ranges, Range part) {
    std::vector<Range> out;
    for (Range r : ranges) {
        if (r.location < part.location)
            out.push_back({r.location, std::min(r.end(), part.location) - r.location});
        if (r.end() > part.end())
            out.push_back({std::max(r.location, part.end()), r.end() - std::max(r.location, part.end())});
    }
    return out;
}

}  // namespace

void NativeTextViewCoordinator::applyStylesOver(const std::vector<Range>& given, const ParsedDocument& parsed,
                                                bool tellView, std::optional<Range> first) {
    if (rawSource()) return;
    const std::vector<Range> scope = paragraphScopes(given);
    const Range sel = buffer_.selection();
    MarkdownStyler::StyleRequest request;
    request.text = &buffer_.text();
    request.scopes = scope;
    request.fontName = fontName_;
    request.fontSize = fontSize_;
    request.caret = revealsAtCaret() ? sel.location : -1;
    if (revealsAtCaret()) request.selection = sel;
    request.wikiLinkID = [this](Range r) { return wikiLinkID(r); };
    // Each block is styled from its own tokens, so the blocks and tokens around the scope stand in for the
    // whole lists. A wide table is told apart by its like across the whole note: the styler reads all then.
    std::vector<Block> nearBlocks;
    std::shared_ptr<const ParsedDocument::TokenRun> nearTokens;
    if (const auto bounds = MarkdownStyler::scopeBounds(scope)) {
        nearTokens = parsed.tokensNear(bounds->first, bounds->second);
        nearBlocks = parsed.blocksNear(bounds->first, bounds->second).second;
        request.tokens = &nearTokens->tokens;
        request.blocks = &nearBlocks;
        request.wholeTokens = [&parsed]() -> const std::vector<MarkdownToken>& { return parsed.tokens(); };
    }
    if (!request.tokens) {
        request.tokens = &parsed.tokens();
        request.blocks = &parsed.blocks();
    }
    request.configuration = &configuration_.markdown;
    request.registry = &registry_;
    request.layoutWidth = view_->textColumnWidth();
    // The runs are searched paragraph by paragraph but applied once over the union of the scope.
    const auto [font, paragraph] =
        MarkdownStyler::baseFontAndParagraphStyle(fontName_, fontSize_, configuration_.markdown);
    const TextAttributes base =
        MarkdownStyler::baseAttributes(font, paragraph, configuration_.markdown.theme);
    const std::vector<Range> normalized = MarkdownStyler::normalizedScopeRanges(given);
    std::vector<Range> applied = normalized;
    std::sort(applied.begin(), applied.end(), [](Range a, Range b) { return a.location < b.location; });
    std::vector<Range> merged;
    for (Range r : applied) {
        if (!merged.empty() && r.location <= merged.back().end())
            merged.back().length = std::max(merged.back().end(), r.end()) - merged.back().location;
        else
            merged.push_back(r);
    }
    qsizetype units = 0;
    for (Range r : merged) units += r.length;
    std::vector<AttributeRun> runs;
    if (!merged.empty()) runs = MarkdownStyler::styleRuns(request);
    std::vector<Range> now = merged;
    std::optional<Range> part;
    if (first && units > longParagraphUnits) {
        // One long paragraph: its runs, made for the whole scope, go on over `first` now and in slices
        // after; the look each unit ends with is the same.
        part = inside(merged, *first).empty() ? Range{merged.front().location, kDeferredSliceUnits} : *first;
        now = inside(merged, *part);
    }
    if (!now.empty()) MarkdownStyler::applyRuns(runs, now, base, &buffer_.attributes());
    for (Range r : now) styledCharacters_ += r.length;
    if (!deferredStyling_.empty()) removeFromDeferredStyling(now);
    if (part) {
        std::vector<Range> later = outside(merged, *part);
        std::vector<Range> waiting = deferredStyling_;
        waiting.insert(waiting.end(), later.begin(), later.end());
        deferredStyling_ = unionOf(std::move(waiting));
        pendingRuns_ =
            PendingRuns{changeSerial_,   sel, revealsAtCaret(), request.layoutWidth, base, std::move(runs),
                        std::move(later)};
    }
    buffer_.setTypingAttributes(base);
    lastScope_ = part ? inside(normalized, *part) : normalized;
    ++restyleCount_;
    if (!tellView) return;
    view_->restyled(lastScope_);
    view_->requestWideTableOverlayUpdate();
}

std::vector<Range> NativeTextViewCoordinator::deferDistantStyling(const std::vector<Range>& scope,
                                                                  const ParsedDocument& parsed,
                                                                  qsizetype caret, bool& deferred) {
    const std::vector<Range> spans = unionOf(scope);
    qsizetype units = 0;
    for (Range r : spans) units += r.length;
    deferred = units > deferredStylingUnits;
    if (!deferred) return scope;
    const ParsedMarkdown& parse = *parsed.parse();
    const qsizetype N = text().size();
    const qsizetype from =
        styleBoundary(parse, std::clamp<qsizetype>(caret - kStyledAroundCaret / 2, 0, N), false);
    qsizetype to = styleBoundary(parse, std::clamp<qsizetype>(caret + kStyledAroundCaret / 2, 0, N), true);
    if (to <= caret) to = N;
    const Range window{from, to - from};
    // The scope's own ranges inside the window stay as they are; those across its ends are cut there.
    std::vector<Range> now;
    for (Range r : scope) {
        if (r.location == kNotFound || r.location < 0 || r.length <= 0) continue;
        if (r.location >= from && r.end() <= to)
            now.push_back(r);
        else if (const Range cut = intersection(r, window); cut.length > 0)
            now.push_back(cut);
    }
    std::vector<Range> later = deferredStyling_;
    for (Range r : spans) {
        if (r.location < from) later.push_back({r.location, std::min(r.end(), from) - r.location});
        if (r.end() > to) later.push_back({std::max(r.location, to), r.end() - std::max(r.location, to)});
    }
    deferredStyling_ = unionOf(std::move(later));
    if (now.empty()) now.push_back(paragraphAt(text(), {std::min(caret, N), 0}));
    return now;
}

namespace {

// Where a slice of `text` from `from` of about `units` ends: after a line break in its last part when there
// is one, and never inside a surrogate pair or a CR LF.
qsizetype sliceEnd(const QString& text, qsizetype from, qsizetype units) {
    const qsizetype n = text.size();
    if (n - from <= units) return n;
    qsizetype end = from + units;
    const qsizetype floor = end - units / 8;
    for (qsizetype i = end; i > floor; --i)
        if (text[i - 1] == u'\n') return i;
    if (text[end - 1].isHighSurrogate() || (text[end - 1] == u'\r' && text[end] == u'\n')) ++end;
    return end;
}

}  // namespace

Range NativeTextViewCoordinator::loadNextSlice() {
    if (!sliceLoad_) return {buffer_.length(), 0};
    const QString& display = sliceLoad_->display;
    // What was typed meanwhile lies before the slice: it goes on at the end of the text.
    const qsizetype from = sliceLoad_->next, at = buffer_.length();
    const qsizetype end = sliceEnd(display, from, loadSliceUnits);
    buffer_.appendLoaded(QStringView(display).mid(from, end - from));
    sliceLoad_->next = end;
    const Range added{at, end - from};
    previousDisplayLength_ = buffer_.length();
    std::vector<Range> waiting = deferredStyling_;
    waiting.push_back(added);
    deferredStyling_ = unionOf(std::move(waiting));
    if (end >= display.size()) {
        const bool edited = sliceLoad_->edited;
        buffer_.setEditable(sliceLoad_->editable);
        sliceLoad_.reset();
        loadedRevision_ = buffer_.revision();
        if (edited) {
            // The stored form (the shown text: typing into a load is for such notes alone) is written once
            // the edited text is all in.
            stored_ = heldBufferText();
            storedLength_ = buffer_.length();
            if (!sameText(stored_, synced_)) queueTextBindingWrite(stored_);
            keepHeldRevisions();
        } else if (storageIsDisplay_) {
            // The whole text is in: the stored form is held by its revision again when it is the shown text.
            synced_ = heldBufferText();
            stored_ = synced_;
            keepHeldRevisions();
        }
    }
    view_->textAppended(added);
    return added;
}

void NativeTextViewCoordinator::typeIntoLoad() {
    // A stored form that differs from the shown text (wiki links) is followed edit by edit over the
    // whole text: such a note is taken in first.
    if (!sliceLoad_ || !storageIsDisplay_) return finishLoading();
    // The text up to the selection in one slice: the layout holds a long slice unsplit until asked.
    if (selectionAfterLoad_ && sliceLoad_ && buffer_.length() < selectionAfterLoad_->end()) {
        const qsizetype needed = selectionAfterLoad_->end() - buffer_.length();
        const qsizetype units =
            std::exchange(loadSliceUnits, std::max(loadSliceUnits, needed + needed / 7 + 2));
        loadNextSlice();
        loadSliceUnits = units;
    }
    if (selectionAfterLoad_)
        while (sliceLoad_ && buffer_.length() < selectionAfterLoad_->end()) loadNextSlice();
    takeSelectionAfterLoad();
    if (!sliceLoad_) return;
    sliceLoad_->typing = true;
    buffer_.setEditable(sliceLoad_->editable);
}

void NativeTextViewCoordinator::appendRemainingSlices() {
    if (!sliceLoad_) return;
    const qsizetype units = std::exchange(loadSliceUnits, std::numeric_limits<qsizetype>::max() / 2);
    loadNextSlice();
    loadSliceUnits = units;
}

void NativeTextViewCoordinator::finishLoading() {
    if (!sliceLoad_ && !selectionAfterLoad_) return;
    appendRemainingSlices();
    takeSelectionAfterLoad();
}

void NativeTextViewCoordinator::moveDeferredStyling(Range changed, qsizetype delta) {
    if (deferredStyling_.empty()) return;
    const qsizetype s = changed.location, oldEnd = changed.end() - delta, newEnd = changed.end();
    std::vector<Range> moved;
    for (Range r : deferredStyling_) {
        const qsizetype a = r.location < s ? r.location : (r.location >= oldEnd ? r.location + delta : s);
        const qsizetype b = r.end() <= s ? r.end() : (r.end() >= oldEnd ? r.end() + delta : newEnd);
        if (b > a) moved.push_back({a, b - a});
    }
    const qsizetype N = text().size();
    for (Range& r : moved) r = intersection(r, {0, N});
    deferredStyling_ = unionOf(std::move(moved));
}

bool NativeTextViewCoordinator::awaitsStyling(Range range) const {
    return std::any_of(deferredStyling_.begin(), deferredStyling_.end(),
                       [range](Range r) { return r.location <= range.location && range.end() <= r.end(); });
}

void NativeTextViewCoordinator::removeFromDeferredStyling(const std::vector<Range>& styled) {
    const auto without = [&styled](std::vector<Range> left) {
        for (Range cut : styled) {
            std::vector<Range> next;
            for (Range r : left) {
                if (r.end() <= cut.location || r.location >= cut.end()) {
                    next.push_back(r);
                    continue;
                }
                if (r.location < cut.location) next.push_back({r.location, cut.location - r.location});
                if (r.end() > cut.end()) next.push_back({cut.end(), r.end() - cut.end()});
            }
            left = std::move(next);
        }
        return left;
    };
    deferredStyling_ = without(std::move(deferredStyling_));
    if (pendingRuns_) {
        pendingRuns_->waiting = without(std::move(pendingRuns_->waiting));
        if (pendingRuns_->waiting.empty()) pendingRuns_.reset();
    }
}

bool NativeTextViewCoordinator::pendingRunsHold() const {
    return pendingRuns_ && pendingRuns_->changeSerial == changeSerial_ &&
           pendingRuns_->selection == buffer_.selection() && pendingRuns_->revealed == revealsAtCaret() &&
           pendingRuns_->width == view_->textColumnWidth();
}

Range NativeTextViewCoordinator::applyPendingRuns(qsizetype caret, qsizetype units) {
    PendingRuns& pending = *pendingRuns_;
    const auto distance = [caret](Range r) {
        return r.end() <= caret ? caret - r.end() : std::max<qsizetype>(r.location - caret, 0);
    };
    const Range r = *std::min_element(pending.waiting.begin(), pending.waiting.end(),
                                      [&](Range a, Range b) { return distance(a) < distance(b); });
    const qsizetype length = std::min(units, r.length);
    const Range styled = r.end() <= caret ? Range{r.end() - length, length} : Range{r.location, length};
    MarkdownStyler::applyRuns(pending.runs, {styled}, pending.base, &buffer_.attributes());
    styledCharacters_ += styled.length;
    ++restyleCount_;
    removeFromDeferredStyling({styled});
    return styled;
}

bool NativeTextViewCoordinator::styleDeferredFor(int budgetMs) {
    if (deferredStyling_.empty()) return false;
    if (rawSource()) {
        deferredStyling_.clear();
        pendingRuns_.reset();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    const qsizetype caret = buffer_.selection().location;
    std::vector<Range> styled;
    // Runs made for a long paragraph go on first while they hold.
    if (pendingRuns_ && !pendingRunsHold()) pendingRuns_.reset();
    while (pendingRuns_ && (styled.empty() || clock.elapsed() < budgetMs))
        styled.push_back(applyPendingRuns(caret, kDeferredSliceUnits));
    const auto parsed = parsedDocument(text(), std::nullopt);
    const ParsedMarkdown& parse = *parsed->parse();
    while (!deferredStyling_.empty() && (styled.empty() || clock.elapsed() < budgetMs)) {
        // The waiting range nearest the caret, from its side facing the caret.
        const auto distance = [caret](Range r) {
            return r.end() <= caret ? caret - r.end() : std::max<qsizetype>(r.location - caret, 0);
        };
        const Range r = *std::min_element(deferredStyling_.begin(), deferredStyling_.end(),
                                          [&](Range a, Range b) { return distance(a) < distance(b); });
        qsizetype from, to;
        // A slice may take in other waiting ranges and styled text between them: styling again is harmless.
        if (r.end() <= caret) {
            from = styleBoundary(parse, r.end() - kDeferredSliceUnits, false);
            to = r.end();
        } else {
            from = styleBoundary(parse, r.location, false);
            to = std::max(styleBoundary(parse, r.location + kDeferredSliceUnits, true), r.location + 1);
        }
        // Whole blocks: the chunk ends where a block does.
        if (const auto [first, last] = parse.blocksMeeting(std::max(to - 1, from), std::max(to - 1, from));
            first < last)
            to = std::max(to, parse.block(last - 1).range.end());
        to = std::min(to, text().size());
        if (to <= from) {
            removeFromDeferredStyling({r});
            continue;
        }
        // A chunk past longParagraphUnits (one long paragraph) goes on from its side facing the caret.
        const Range facing = r.end() <= caret ? Range{r.end() - kDeferredSliceUnits, kDeferredSliceUnits}
                                              : Range{r.location, kDeferredSliceUnits};
        applyStylesOver({{from, to - from}}, *parsed, false, facing);
        styled.insert(styled.end(), lastScope_.begin(), lastScope_.end());
    }
    // The view hears once of what the slices styled, and lays it out in its own slices.
    lastScope_ = unionOf(std::move(styled));
    stylingDeferred_ = true;
    view_->restyled(lastScope_);
    stylingDeferred_ = false;
    view_->requestWideTableOverlayUpdate();
    return !deferredStyling_.empty();
}

void NativeTextViewCoordinator::setBaseFont(QString fontName, double fontSize) {
    if (fontName == fontName_ && fontSize == fontSize_) return;
    fontName_ = std::move(fontName);
    fontSize_ = fontSize;
    restyle({{0, text().size()}});
}

void NativeTextViewCoordinator::restyle(const std::vector<Range>& scope) {
    const auto parsed = parsedDocument(text(), std::nullopt);
    activeTokenIndices_ = activeTokens(*parsed, buffer_.selection());
    applyStylesOver(scope, *parsed);
}

void NativeTextViewCoordinator::restyle(const std::vector<Range>& scope, const ParsedDocument& parsed) {
    applyStylesOver(scope, parsed);
}

Range NativeTextViewCoordinator::paragraphAt(const QString& t, Range r) const {
    const qsizetype n = t.size();
    if (&t != &text()) return MarkdownASTStyler::paragraphRange(t, r);
    if (lineCacheRevision_ != buffer_.revision() || lineCacheLength_ != n) {
        cachedLines_.clear();
        lineCacheRevision_ = buffer_.revision();
        lineCacheLength_ = n;
    }
    const auto cached = [&](qsizetype p) -> const CachedLine* {
        for (auto it = cachedLines_.rbegin(); it != cachedLines_.rend(); ++it)
            if (it->start <= p && p <= it->breakAt) return &*it;
        return nullptr;
    };
    const qsizetype a = std::clamp<qsizetype>(r.location, 0, n);
    qsizetype s;
    if (const CachedLine* line = cached(a)) {
        s = line->start;
    } else {
        s = scanBackward(t, a, isParagraphBreakUnit);
        const qsizetype e = scanForward(t, a, isParagraphBreakUnit);
        if (cachedLines_.size() >= 8) cachedLines_.erase(cachedLines_.begin());
        cachedLines_.push_back({s, e});
    }
    const qsizetype b = std::clamp<qsizetype>(r.length > 0 ? r.end() - 1 : r.location, s, n);
    const CachedLine* last = cached(b);
    qsizetype e = last ? last->breakAt : scanForward(t, b, isParagraphBreakUnit);
    if (e < n) e += (t[e] == u'\r' && e + 1 < n && t[e + 1] == u'\n') ? 2 : 1;
    return {s, std::max(e, std::min(r.end(), n)) - s};
}

void NativeTextViewCoordinator::moveCachedLines(Range replaced, const QString& replacement) {
    const qsizetype delta = replacement.size() - replaced.length;
    if (lineCacheRevision_ + 1 != buffer_.revision() || lineCacheLength_ + delta != text().size()) {
        cachedLines_.clear();
        return;
    }
    const bool breaks = std::any_of(replacement.begin(), replacement.end(),
                                    [](QChar c) { return isParagraphBreakUnit(c.unicode()); });
    std::vector<CachedLine> kept;
    for (CachedLine line : cachedLines_) {
        if (line.breakAt < replaced.location) {
            kept.push_back(line);
        } else if (replaced.end() < line.start) {
            kept.push_back({line.start + delta, line.breakAt + delta});
        } else if (!breaks && line.start <= replaced.location && replaced.end() <= line.breakAt) {
            kept.push_back({line.start, line.breakAt + delta});
        }
    }
    cachedLines_ = std::move(kept);
    lineCacheRevision_ = buffer_.revision();
    lineCacheLength_ = text().size();
}

std::vector<Range> NativeTextViewCoordinator::paragraphRanges(qsizetype location, qsizetype length) const {
    const QString& t = text();
    const qsizetype n = t.size();
    if (n == 0 || location == kNotFound) return {};
    const qsizetype start = location < n ? location : std::max<qsizetype>(n - 1, 0);
    const qsizetype end = std::min(n, location + length);
    if (start >= end) return {paragraphAt(t, {start, 0})};
    std::vector<Range> out;
    for (qsizetype at = start;;) {
        const Range p = paragraphAt(t, {at, 0});
        out.push_back(p);
        if (p.end() <= at || p.end() >= end) break;
        at = p.end();
    }
    return out;
}

std::vector<Range> NativeTextViewCoordinator::activeTokenParagraphRanges(
    const ParsedDocument& parsed, const std::set<std::size_t>& active,
    const std::set<std::size_t>& previous) const {
    std::set<std::size_t> all = active;
    all.insert(previous.begin(), previous.end());
    std::vector<Range> out;
    for (std::size_t i : all) {
        if (i >= parsed.tokenCount()) continue;
        const MarkdownToken token = parsed.token(i);
        out.push_back(paragraphAt(text(), token.range));
        if (token.kind.tag == Tag::CodeBlock || token.kind.tag == Tag::BlockLatex)
            for (Range m : token.markerRanges) out.push_back(paragraphAt(text(), m));
    }
    return out;
}

std::vector<Range> NativeTextViewCoordinator::inlineBlockParagraphRanges(const ParsedDocument& parsed,
                                                                         Range range) const {
    std::vector<Range> out;
    if (range.location < 0 || range.location == kNotFound) return out;
    const auto near = parsed.tokensNear(range.location, range.end());
    for (const Tag tag : {Tag::InlineLatex, Tag::BlockLatex, Tag::ImageEmbed})
        for (const auto& [index, token] : near->of(tag))
            if (overlaps(token.range, range)) out.push_back(paragraphAt(text(), token.range));
    return out;
}

bool NativeTextViewCoordinator::editTouchesExtensionFence(qsizetype location, qsizetype length) const {
    if (registry_.blockEntries.empty() || location == kNotFound || location < 0 ||
        location + length > text().size())
        return false;
    const Range first = lineRangeAt(text(), location);
    const Range last = lineRangeAt(text(), std::max(location, location + length - 1));
    const QStringView lines = QStringView(text()).mid(first.location, last.end() - first.location);
    return std::any_of(registry_.blockEntries.begin(), registry_.blockEntries.end(),
                       [&](const auto& entry) { return lines.contains(entry.fence); });
}

std::pair<qsizetype, qsizetype> NativeTextViewCoordinator::backtickCensus(std::optional<Range> edited,
                                                                          std::optional<qsizetype> delta,
                                                                          int editCount) {
    const qsizetype N = text().size();
    qsizetype count;
    const auto& w = pendingBacktickWindow_;
    if (editCount == 1 && !backtickCensusNeedsRescan_ && w && delta && edited &&
        w->location == edited->location && edited->length - *delta == w->oldLength && edited->location >= 0 &&
        edited->end() <= N) {
        count = previousBacktickCount_ - w->oldCount +
                MarkdownToken::backtickTripleCount(text(), edited->location, edited->length);
    } else {
        backtickCensusNeedsRescan_ = false;
        count = MarkdownToken::backtickTripleCount(text());
    }
    pendingBacktickWindow_.reset();
    const qsizetype old = previousBacktickCount_;
    previousBacktickCount_ = count;
    return {old, count};
}

std::optional<Range> NativeTextViewCoordinator::orderedListWidening(const ParsedDocument& parsed,
                                                                    const std::vector<Range>& around) const {
    auto holdsOrdered = [&](const Block& b) {
        return MarkdownStyler::orderedMarkerRegex()
            .match(QStringView(text()).mid(b.range.location, b.range.length))
            .hasMatch();
    };
    const ParsedMarkdown& parse = *parsed.parse();
    const std::size_t n = parse.blockCount();
    // The list run the edit is in, or, when the edit left no list there, the run that follows it: its
    // numbers may have continued from the list the edit ended.
    const qsizetype after = around.empty() ? 0 : around.front().end();
    std::optional<std::size_t> following;
    for (std::size_t i = parse.blocksMeeting(after, after).first; i < n; ++i) {
        const Block b = parse.block(i);
        if (b.range.location < after) continue;
        if (b.kind.tag != BlockKind::Tag::Blank) {
            following = i;
            break;
        }
    }
    // The candidates in text order, the first ordered list answering: a long edit's blocks are walked
    // until one is found, not gathered.
    std::size_t lo = following.value_or(n), hi = following ? *following + 1 : 0;
    for (Range r : around) {
        if (r.location == kNotFound) continue;
        const auto [first, last] = parse.blocksMeeting(r.location, r.end());
        if (first >= last) continue;
        lo = std::min(lo, first);
        hi = std::max(hi, last);
    }
    constexpr std::size_t kRead = 256;
    std::vector<Block> read;
    for (std::size_t at = lo; at < hi; at += kRead) {
        read = parse.blocks(at, std::min(hi, at + kRead));
        for (std::size_t k = 0; k < read.size(); ++k) {
            const std::size_t i = at + k;
            const Block& b = read[k];
            if (b.kind.tag != BlockKind::Tag::List) continue;
            const bool candidate = i == following || std::any_of(around.begin(), around.end(), [&](Range r) {
                                       return r.location != kNotFound && overlaps(b.range, r);
                                   });
            if (!candidate || !holdsOrdered(b)) continue;
            qsizetype end = b.range.end();
            for (std::size_t j = i + 1; j < n; ++j) {
                const Block next = parse.block(j);
                if (next.kind.tag == BlockKind::Tag::Blank) continue;
                if (next.kind.tag == BlockKind::Tag::List && holdsOrdered(next)) {
                    end = next.range.end();
                    continue;
                }
                break;
            }
            return Range{b.range.location, end - b.range.location};
        }
    }
    return std::nullopt;
}

void NativeTextViewCoordinator::applySpellingSuppression(const ParsedDocument& parsed, qsizetype caret) {
    // Inside code or an inline formula (either end included), or inside a link or an embed.
    bool disabled = false;
    const auto near = parsed.tokensNear(caret, caret);
    for (const MarkdownToken& t : near->tokens) {
        const Tag tag = t.kind.tag;
        if ((tag == Tag::CodeBlock || tag == Tag::InlineCode || tag == Tag::InlineLatex) &&
            t.range.location <= caret && caret <= t.range.end())
            disabled = true;
        if ((tag == Tag::Link || tag == Tag::WikiLink || tag == Tag::ImageEmbed) &&
            t.range.location <= caret && caret < t.range.end())
            disabled = true;
    }
    if (cachedSpellingDisabled_ == disabled) return;
    cachedSpellingDisabled_ = disabled;
    EditorView::SpellingServices services =
        disabled ? EditorView::SpellingServices{false, false, false, false, false} : userSpelling_;
    services.automaticDashSubstitution = false;
    view_->setSpellingServices(services);
}

// ---- Text change handling ----

QString NativeTextViewCoordinator::textOf(const HeldText& held) const {
    return held.own ? *held.own : buffer_.textAt(held.revision);
}

bool NativeTextViewCoordinator::sameText(const HeldText& a, const HeldText& b) const {
    // A revision is one text, and a change that changed nothing makes none.
    if (!a.own && !b.own) return a.revision == b.revision;
    return textOf(a) == textOf(b);
}

void NativeTextViewCoordinator::keepHeldRevisions() {
    std::optional<std::uint64_t> oldest;
    const auto hold = [&oldest](const HeldText& held) {
        if (!held.own) oldest = std::min(oldest.value_or(held.revision), held.revision);
    };
    hold(synced_);
    hold(stored_);
    for (const auto& [serial, write] : pendingWrites_) hold(write.text);
    buffer_.keepEditsSince(oldest);
}

void NativeTextViewCoordinator::queueTextBindingWrite(const HeldText& storage) {
    const std::uint64_t serial = nextWrite_++;
    pendingWrites_.emplace(serial, QueuedWrite{storage, documentId});
    QTimer::singleShot(0, &context_, [this, serial] { deliverTextBindingWrite(serial); });
}

void NativeTextViewCoordinator::deliverTextBindingWrite(std::uint64_t serial) {
    auto write = pendingWrites_.extract(serial);
    if (write.empty()) return;
    if (write.mapped().document != documentId) {  // the host switched documents meanwhile
        keepHeldRevisions();
        return;
    }
    synced_ = std::move(write.mapped().text);
    keepHeldRevisions();
    if (onTextBindingWrite) onTextBindingWrite(textOf(synced_));
}

// The newest write made in the document shown stands for the ones before it; those made in a document
// left are dropped, as their queued turns would drop them.
void NativeTextViewCoordinator::handOverTextBindingWrites() {
    std::optional<std::uint64_t> newest;
    for (const auto& [serial, write] : pendingWrites_)
        if (write.document == documentId) newest = serial;
    if (!newest) {
        pendingWrites_.clear();
        keepHeldRevisions();
        return;
    }
    for (auto at = pendingWrites_.begin(); at != pendingWrites_.end();)
        at = at->first == *newest ? std::next(at) : pendingWrites_.erase(at);
    deliverTextBindingWrite(*newest);
}

void NativeTextViewCoordinator::deferEditUntilParse(const std::optional<MarkdownTextMutation>& mutation) {
    if (const auto changed = buffer_.changedRange(); changed && changed->length > 0)
        deferredStyling_ = unionOf([&] {
            std::vector<Range> waiting = deferredStyling_;
            waiting.push_back(*changed);
            return waiting;
        }());
    preEdit_.reset();
    pendingPreEditActiveTokenIndices_.reset();
    pendingBacktickWindow_.reset();
    backtickCensusNeedsRescan_ = true;
    pendingExtFenceTouched_ = false;
    pendingListStructureEdit_ = false;
    pendingTableEdit_ = true;
    view_->updateContentHeight();
    if (mutation && onTextMutation) onTextMutation(*mutation);
}

void NativeTextViewCoordinator::didChangeText(TextBuffer&) {
    ++changeSerial_;
    auto& change = buffer_.change;
    std::optional<MarkdownTextMutation> mutation;
    if (change.pendingEditCount == 1 && change.pendingTextMutation)
        mutation =
            MarkdownTextMutation{change.pendingTextMutation->first, change.pendingTextMutation->second};
    change.pendingTextMutation.reset();
    if (mutation)
        moveCachedLines(mutation->range, mutation->replacement);
    else
        cachedLines_.clear();
    pendingScrollRestoreDocumentId.reset();  // typing gives up a pending scroll restore

    if (rawSource()) {
        deferredStyling_.clear();
        pendingRuns_.reset();
        storageIsDisplay_ = false;  // the stored form is not followed here
        if (!stored_.own) stored_.own = textOf(stored_);
        preEdit_.reset();
        change.pendingEditCount = 0;
        change.pendingEditedRange.reset();
        const bool composing = buffer_.hasMarkedText();
        if (!composing && !sameText(heldBufferText(), synced_)) queueTextBindingWrite(heldBufferText());
        keepHeldRevisions();
        if (composing) return;
        view_->updateContentHeight();
        if (mutation && onTextMutation) onTextMutation(*mutation);
        return;
    }

    const Range sel = buffer_.selection();
    const QString& t = text();
    const qsizetype N = t.size();
    const bool isUndoOrRedo = buffer_.isUndoing() || buffer_.isRedoing();
    if (buffer_.hasMarkedText()) return;  // nothing restyles or reports during a composition

    if (const auto changed = buffer_.changedRange()) moveDeferredStyling(*changed, buffer_.changeInLength());
    const qsizetype caret = std::min(N, sel.location);
    previousCaretLocation_ = caret;
    // The selection as styled (undo selects what it restored), so the next move restyles all of it.
    previousSelectedRange_ = Range{caret, std::clamp<qsizetype>(sel.length, 0, N - caret)};
    const Range E = change.pendingEditedRange.value_or(buffer_.editedRange().value_or(Range{caret, 0}));
    change.pendingEditedRange.reset();
    const int editCount = change.pendingEditCount;
    change.pendingEditCount = 0;

    std::optional<qsizetype> D;
    if (previousDisplayLength_ >= 0) D = N - previousDisplayLength_;
    previousDisplayLength_ = N;
    if (editCount != 1 || !D || *D == 0) ++parseGeneration_;

    if (sliceLoad_) {
        // Typed into a load: the stored form is the shown text, taken when the last slice is in.
        sliceLoad_->edited = true;
        return deferEditUntilParse(mutation);
    }
    // Stored form: wiki links carry their ids only there. Without any, and with no link near the edit, it is
    // the shown text itself, held by its revision rather than copied.
    std::optional<std::pair<QString, WikiLinkService::Metadata>> stored;
    const bool followsText = storageIsDisplay_ && wikiLinkMetadata_.isEmpty() &&
                             WikiLinkService::storageEditLocation(t, E, D.value_or(kUnknownChange),
                                                                  storedLength_, wikiLinkMetadata_);
    if (!followsText)
        stored = WikiLinkService::updatedStorageState(t, E, D.value_or(kUnknownChange), textOf(stored_),
                                                      wikiLinkMetadata_);
    if (!followsText && !stored) {
        const AttributeStore& store = buffer_.attributes();
        stored = WikiLinkService::makeStorageState(
            t, wikiLinkMetadata_, [&store](qsizetype i) -> std::optional<QString> {
                if (i < 0 || i >= store.length()) return std::nullopt;
                const auto& a = store.attributesAt(i);
                const auto it = a.find(AttributeKey::WikiLinkID);
                if (it == a.end() || !std::holds_alternative<QString>(it->second)) return std::nullopt;
                return std::get<QString>(it->second);
            });
    }
    if (followsText) {
        stored_ = heldBufferText();
        storedLength_ = N;
    } else {
        storageIsDisplay_ = stored->second.isEmpty() && stored->first == t;
        stored_ = storageIsDisplay_ ? heldBufferText() : HeldText{stored->first, 0};
        storedLength_ = stored->first.size();
        wikiLinkMetadata_ = stored->second;
    }
    if (!sameText(stored_, synced_)) queueTextBindingWrite(stored_);
    keepHeldRevisions();

    if (awaitsBackgroundParse()) return deferEditUntilParse(mutation);

    const auto [oldFences, newFences] = backtickCensus(E, D, editCount);

    const std::shared_ptr<const ParsedDocument> parsedBefore = std::exchange(parseAtLastChange_, nullptr);
    const auto parsed = parsedDocument(
        t, editCount == 1 ? std::optional<TextEdit>(TextEdit{E, D.value_or(kUnknownChange)}) : std::nullopt);
    const std::set<std::size_t> preChange =
        pendingPreEditActiveTokenIndices_.value_or(previousActiveTokenIndices_);
    pendingPreEditActiveTokenIndices_.reset();
    activeTokenIndices_ = activeTokens(*parsed, {caret, 0});
    updateActiveImageEmbed(*parsed, caret);
    applySpellingSuppression(*parsed, caret);

    // Words typed into plain text of a long paragraph look as the text around them: only they are styled.
    if (editCount == 1 && !isUndoOrRedo && D && *D == E.length && oldFences == newFences &&
        !pendingExtFenceTouched_ && !pendingListStructureEdit_ && !pendingTableEdit_ &&
        activeTokenIndices_ == preChange && styleTypedWords(E, *parsed)) {
        preEdit_.reset();
        parseAtLastChange_ = parsed;
        view_->updateContentHeight();
        previousActiveTokenIndices_ = activeTokenIndices_;
        if (mutation && onTextMutation) onTextMutation(*mutation);
        return;
    }

    // The paragraph triple, the base range and the edited paragraphs.
    const Range P = paragraphAt(t, {caret, 0});
    const Range previous = P.location >= 1 ? paragraphAt(t, {P.location - 1, 0}) : Range{kNotFound, 0};
    const Range next = P.end() < N ? paragraphAt(t, {P.end(), 0}) : Range{kNotFound, 0};
    // An undo step may make several edits: all of them, in the new text.
    const Range B = isUndoOrRedo && buffer_.changedRange() ? *buffer_.changedRange()
                    : E.location == kNotFound              ? Range{caret, 0}
                                                           : E;
    std::vector<Range> scope{previous, P, next};
    for (Range r : paragraphRanges(B.location, B.length)) scope.push_back(r);

    if (pendingExtFenceTouched_) {
        pendingExtFenceTouched_ = false;
        scope = {{0, N}};
    } else {
        const bool touched = editTouchesExtensionFence(B.location, B.length);
        pendingExtFenceTouched_ = false;
        if (newFences != oldFences || touched) scope = {{0, N}};
    }
    // The paragraphs of B are in the scope already: only a construct across one of its ends reaches past
    // them, so a long change looks only at its ends (reading all its tokens costs as much as styling).
    std::vector<Range> edges{B};
    if (B.location != kNotFound && B.length > deferredStylingUnits)
        edges = {{B.location, 1}, {B.end() - 1, 1}};
    for (Range edge : edges) {
        for (Range r : inlineBlockParagraphRanges(*parsed, edge)) scope.push_back(r);
        if (B.location == kNotFound) continue;
        for (const auto& [index, table] : parsed->tokensNear(edge.location, edge.end())->of(Tag::Table))
            if (overlaps(table.range, edge)) scope.push_back(paragraphAt(t, table.range));
    }
    if (B.location != kNotFound) {
        // A table made, unmade or changed renames the like tables below it.
        if (std::exchange(pendingTableEdit_, false) || tableMeets(*parsed, B))
            for (Range r : renamedTables(*parsed, B.location)) scope.push_back(r);
    }
    for (Range r : activeTokenParagraphRanges(*parsed, activeTokenIndices_, preChange)) scope.push_back(r);
    for (Range r : preEditParagraphs()) scope.push_back(r);
    // A block's inline syntax spans its lines: every block that meets the edit or the caret's paragraphs
    // is restyled whole (a line is only a paragraph to the platform).
    {
        const qsizetype from =
            std::min(previous.location == kNotFound ? P.location : previous.location, B.location);
        const qsizetype to = std::max(next.location == kNotFound ? P.end() : next.end(), B.end());
        // An edit within one line that leaves its list markers and line breaks alone splits and joins no
        // blocks: those that only touch the stretch at its ends (the heading above a blank line, the list
        // below one) share no unit with it and keep their look.
        const bool withinLine = editCount == 1 && !isUndoOrRedo && !pendingListStructureEdit_ && from < to;
        const auto [first, last] = parsed->parse()->blocksMeeting(from, to);
        for (const Block& b : parsed->parse()->blocks(first, last))
            if (b.kind.tag != BlockKind::Tag::Blank && b.range.length > 0 &&
                (!withinLine || (b.range.location < to && b.range.end() > from)))
                scope.push_back(b.range);
    }
    if (parsedBefore && D && std::none_of(scope.begin(), scope.end(), [N](Range r) {
            return r == Range{0, N};
        }))
        for (Range r : reshapedBlocks(*parsedBefore->parse(), *parsed->parse(), B, *D)) scope.push_back(r);
    if (isUndoOrRedo || pendingListStructureEdit_) {
        pendingListStructureEdit_ = false;
        if (auto run = orderedListWidening(*parsed, {B, P, previous, next})) scope.push_back(*run);
    }
    bool deferred = false;
    const std::vector<Range> now = deferDistantStyling(scope, *parsed, caret, deferred);
    applyStylesOver(
        now, *parsed, true,
        deferred ? std::optional(Range{caret - kStyledAroundCaret / 2, kStyledAroundCaret}) : std::nullopt);
    parseAtLastChange_ = parsed;
    view_->updateContentHeight();

    previousActiveTokenIndices_ = activeTokenIndices_;
    if (mutation && onTextMutation) onTextMutation(*mutation);
}

// The paragraphs, in the new text, of what looked different before the change: the caret's old place and
// the tokens that were raw. Undo moves the caret away from the edit, and token indices do not survive a
// re-parse, so both are followed through the change by position.
std::vector<Range> NativeTextViewCoordinator::preEditParagraphs() {
    std::vector<Range> out;
    const auto before = std::exchange(preEdit_, std::nullopt);
    const auto changed = buffer_.changedRange();
    if (!before || !changed) return out;
    const QString& t = text();
    const qsizetype n = t.size();
    const qsizetype s = changed->location, D = buffer_.changeInLength();
    const qsizetype oldEnd = changed->end() - D;
    auto start = [&](qsizetype p) { return p < s ? p : (p >= oldEnd ? p + D : s); };
    auto end = [&](qsizetype p) { return p <= s ? p : (p >= oldEnd ? p + D : changed->end()); };
    auto add = [&](qsizetype a, qsizetype b) {
        a = std::clamp<qsizetype>(a, 0, n);
        b = std::clamp<qsizetype>(b, a, n);
        out.push_back(paragraphAt(t, {a, b - a}));
    };
    add(start(before->caret), start(before->caret));
    for (Range r : before->ranges) add(start(r.location), end(r.end()));
    if (changed->length > 0) add(changed->location, changed->end());
    return out;
}

// ---- Selection handling ----

bool NativeTextViewCoordinator::selectionTouchesTaskItems(std::optional<Range> range) const {
    if (!range || range->length == 0) return false;
    const qsizetype n = text().size();
    const qsizetype s = std::clamp<qsizetype>(range->location, 0, n);
    const Range clipped{s, std::clamp<qsizetype>(range->end(), s, n) - s};
    const Range p = paragraphAt(text(), clipped);
    const QStringView v = QStringView(text()).mid(p.location, p.length);
    return v.contains(u"- [") || v.contains(u"* [") || v.contains(u"+ [");
}

void NativeTextViewCoordinator::postSelectionState() {
    const Range sel = buffer_.selection();
    const auto& bus = configuration_.bus;
    if (bus.selectionBoldDidChange)
        EditorBus::shared().post(*bus.selectionBoldDidChange,
                                 {{QStringLiteral("isBold"), enclosingBoldToken(sel).has_value()}});
    if (bus.selectionItalicDidChange)
        EditorBus::shared().post(*bus.selectionItalicDidChange,
                                 {{QStringLiteral("isItalic"), enclosingItalicToken(sel).has_value()}});
    if (bus.selectionHighlightDidChange)
        EditorBus::shared().post(*bus.selectionHighlightDidChange,
                                 {{QStringLiteral("isHighlight"), enclosingHighlightToken(sel).has_value()}});
}

void NativeTextViewCoordinator::publishInlineSelection(const std::optional<InlineSelectionState>& state,
                                                       bool imageEmbedActive) {
    QTimer::singleShot(0, &context_, [this, state, imageEmbedActive] {
        const bool wiki = state && state->kind == InlineSelectionState::Kind::WikiLink;
        if (wiki != isWikiLinkActive) {
            isWikiLinkActive = wiki;
            if (onWikiLinkActiveChange) onWikiLinkActiveChange(wiki);
        }
        isImageEmbedActive = imageEmbedActive;
        if (onInlineSelectionChange) onInlineSelectionChange(state);
    });
}

// The paragraphs whose look a move of the caret from where it was to `sel` (or a change of whether it
// shows) can change: those it leaves and enters, the selections', the pictures' around them and those of
// the constructs that turn raw or rendered.
std::vector<Range> NativeTextViewCoordinator::caretMoveScope(const ParsedDocument& parsed, Range sel) const {
    const QString& t = text();
    const qsizetype N = t.size();
    const Range P = paragraphAt(t, {std::min(sel.location, N), 0});
    std::vector<Range> scope{P};
    if (P.length == 0 && sel.location > 0)
        scope.push_back(paragraphAt(t, {std::min(sel.location, N) - 1, 0}));
    if (previousCaretLocation_ && *previousCaretLocation_ != sel.location)
        scope.push_back(paragraphAt(t, {std::min(*previousCaretLocation_, N), 0}));
    for (const auto& r : {previousSelectedRange_, std::optional<Range>(sel)}) {
        if (!r || r->length == 0) continue;
        const qsizetype s = std::clamp<qsizetype>(r->location, 0, N);
        const Range clipped{s, std::clamp<qsizetype>(r->end(), s, N) - s};
        if (clipped.length > 0) scope.push_back(paragraphAt(t, clipped));
    }
    if (const auto bounds = MarkdownStyler::scopeBounds(scope)) {
        const auto near = parsed.tokensNear(bounds->first, bounds->second);
        for (const Tag tag : {Tag::InlineLatex, Tag::BlockLatex, Tag::ImageEmbed})
            for (const auto& [index, token] : near->of(tag))
                if (token.range.end() > bounds->first && token.range.location < bounds->second)
                    scope.push_back(paragraphAt(t, token.range));
    }
    for (Range r : activeTokenParagraphRanges(parsed, activeTokenIndices_, previousActiveTokenIndices_))
        scope.push_back(r);
    return scope;
}

void NativeTextViewCoordinator::setCaretShown(bool shown) {
    if (shown == caretShown_) return;
    caretShown_ = shown;
    if (rawSource() || isRebuildingDocument_ || text().isEmpty() || !buffer_.isEditable()) return;
    // Before a long note's parse is in the caret's look waits for it, as a move of the caret does.
    if (sliceLoad_ || backgroundParse_) return;
    const Range sel = buffer_.selection();
    const auto parsed = parsedDocument(text(), std::nullopt);
    activeTokenIndices_ = activeTokens(*parsed, sel);
    restyle(caretMoveScope(*parsed, sel), *parsed);
    previousActiveTokenIndices_ = activeTokenIndices_;
    previousCaretLocation_ = sel.location;
    previousSelectedRange_ = sel;
}

void NativeTextViewCoordinator::didChangeSelection(TextBuffer&) {
    if (rawSource() || isRebuildingDocument_) return;
    selectionAfterLoad_.reset();  // the person moved it first
    // While a long note comes in its parse is not there yet, and waiting for it would take the rest of the
    // note in this turn: the caret's look follows when the parse is taken, from the selection then.
    if (sliceLoad_ || backgroundParse_) return;
    const QString& t = text();
    const qsizetype N = t.size();
    const Range sel = buffer_.selection();
    const bool keyDown = currentInput_ == InputKind::KeyDown;
    const bool dragging = currentInput_ == InputKind::MouseDragged || currentInput_ == InputKind::Periodic;
    auto closeInline = [this] {
        isImageEmbedActive = false;
        if (isWikiLinkActive) {
            isWikiLinkActive = false;
            if (onWikiLinkActiveChange) onWikiLinkActiveChange(false);
        }
        if (onInlineSelectionChange) onInlineSelectionChange(std::nullopt);
    };
    // A click on a link: no inline state and no completion; the look still follows the caret.
    const bool onLink = !keyDown && sel.location < N &&
                        buffer_.attributes().attributesAt(sel.location).count(AttributeKey::Link);
    if (onLink)
        closeInline();
    else
        postSelectionState();

    std::optional<TextEdit> pendingEdit;
    const auto& change = buffer_.change;
    if (change.pendingEditedRange && change.pendingEditCount == 1 && previousDisplayLength_ >= 0)
        pendingEdit = TextEdit{*change.pendingEditedRange, N - previousDisplayLength_};
    const auto parsed = parsedDocument(t, pendingEdit);
    const std::set<std::size_t> old = activeTokenIndices_;
    activeTokenIndices_ = activeTokens(*parsed, sel);
    updateActiveImageEmbed(*parsed, sel.location);

    const Color color = caretColor(sel.location, *parsed, activeTokenIndices_);
    if (!resolvedCaretColor_ || !(*resolvedCaretColor_ == color)) {
        resolvedCaretColor_ = color;
        if (buffer_.isEditable()) view_->setInsertionPointColor(color);
    }

    // Leaving a wiki link refreshes its shown name; that edit ends this handling.
    if (!onLink && sel.length == 0 && !dragging && !change.isProgrammaticEdit && !buffer_.hasMarkedText()) {
        for (std::size_t i : old) {
            if (activeTokenIndices_.count(i) || i >= parsed->tokenCount()) continue;
            const MarkdownToken token = parsed->token(i);
            if (token.kind.tag != Tag::WikiLink && token.kind.tag != Tag::ImageEmbed) continue;
            const auto moved = updateLinkName(token, sel.location);
            if (!moved) continue;
            closeInline();
            const qsizetype caret = std::clamp<qsizetype>(*moved, 0, buffer_.length());
            if (caret != buffer_.selection().location) buffer_.setSelection({caret, 0});
            if (!text().isEmpty())
                restyle({paragraphAt(text(), {std::min(token.range.location, text().size() - 1), 0})});
            return;
        }
    }

    applySpellingSuppression(*parsed, sel.location);

    const bool activeChanged = activeTokenIndices_ != old;
    auto differs = [&](auto at) {
        if (!previousCaretLocation_) return at(sel.location).has_value();
        return at(*previousCaretLocation_) != at(sel.location);
    };
    // What the caret's move changed besides the active tokens; read only when no change is pending, since a
    // pending change restyles in its own handling.
    auto markersChanged = [&] {
        if (differs([&](qsizetype p) { return MarkdownStyler::taskCheckboxRange(p, t); }) ||
            differs([&](qsizetype p) { return MarkdownStyler::thematicBreakLineRange(p, t); }) ||
            differs([&](qsizetype p) { return MarkdownStyler::bulletMarkerRange(p, t); }))
            return true;
        if (!previousSelectedRange_) return selectionTouchesTaskItems(sel);
        if (*previousSelectedRange_ != sel && (previousSelectedRange_->length > 0 || sel.length > 0))
            return selectionTouchesTaskItems(previousSelectedRange_) || selectionTouchesTaskItems(sel);
        return false;
    };

    const bool changePending = change.pendingEditedRange.has_value();
    if (changePending) {
        needsRestyleAfterDrag_ = false;
    } else if (dragging) {
        needsRestyleAfterDrag_ = true;
    } else if (activeChanged || needsRestyleAfterDrag_ || previousSelectedRange_ != sel || markersChanged()) {
        // Any move restyles the paragraphs it leaves and enters: the styling pass reads the caret and the
        // selection in more places than the tests above name.
        needsRestyleAfterDrag_ = false;
        restyle(caretMoveScope(*parsed, sel), *parsed);
    }

    if (onLink) {
        previousActiveTokenIndices_ = activeTokenIndices_;
        previousCaretLocation_ = sel.location;
        previousSelectedRange_ = sel;
        return;
    }

    // A click into a rendered formula or image selects its source.
    if (sel.length == 0 && (currentInput_ == InputKind::MouseDown || currentInput_ == InputKind::MouseUp)) {
        for (std::size_t i : activeTokenIndices_) {
            if (previousActiveTokenIndices_.count(i) || i >= parsed->tokenCount()) continue;
            const MarkdownToken token = parsed->token(i);
            const bool pictured = token.kind.tag == Tag::InlineLatex || token.kind.tag == Tag::BlockLatex ||
                                  token.kind.tag == Tag::ImageEmbed;
            if (pictured && token.contentRange.length > 0) {
                previousActiveTokenIndices_ = activeTokenIndices_;
                previousCaretLocation_ = sel.location;
                previousSelectedRange_ = sel;
                buffer_.setSelection(token.contentRange);
                return;
            }
        }
    }

    std::optional<InlineSelectionState> state;
    const auto context = inlineTokenContext(buffer_.selection().location, *parsed);
    if (context) {
        const Range span = tokenSpan(context->token);
        const qsizetype caret = sel.location;
        bool publishable = false;
        InlineSelectionState candidate;
        if (context->kind == InlineTokenContext::Kind::WikiLink) {
            candidate.kind = InlineSelectionState::Kind::WikiLink;
            candidate.selection.placeholder = t.mid(span.location, span.length);
            candidate.selection.storageRange = wikiLinkStorageRangeContaining(caret);
            if (!candidate.selection.storageRange)
                candidate.selection.storageRange = wikiLinkStorageRange(span);
            publishable = keyDown;
        } else {
            const MarkdownToken& token = context->token;
            candidate.kind = InlineSelectionState::Kind::ImageEmbed;
            const auto id = wikiLinkID(token.range);
            candidate.selection.placeholder =
                QStringLiteral("![[") + t.mid(token.contentRange.location, token.contentRange.length) +
                (id && !id->isEmpty() ? u'|' + *id : QString()) + QStringLiteral("]]");
            publishable = keyDown && token.range.location + 3 <= caret && caret <= token.range.end() - 2;
        }
        candidate.selection.displayRange = span;
        auto rect = view_->viewportRect(span);
        if (!rect) rect = view_->viewportRect(sel);
        if (publishable && rect) {
            state = candidate;
            QTimer::singleShot(0, &context_, [this, r = *rect] {
                if (onCaretRectChange) onCaretRectChange(r);
            });
        }
    }
    updateDirectiveCompletion(*parsed, keyDown, state.has_value());
    publishInlineSelection(state, context && context->kind == InlineTokenContext::Kind::ImageEmbed);

    previousActiveTokenIndices_ = activeTokenIndices_;
    previousCaretLocation_ = sel.location;
    previousSelectedRange_ = sel;
}

// ---- Document load ----

void NativeTextViewCoordinator::rebuildDocument(const QString& storageText, bool,
                                                std::optional<Range> selection) {
    isRebuildingDocument_ = true;
    backgroundParse_.reset();  // a worker still parsing an earlier text finishes on its own
    if (sliceLoad_) buffer_.setEditable(sliceLoad_->editable);
    sliceLoad_.reset();
    selectionAfterLoad_.reset();
    deferredStyling_.clear();
    pendingRuns_.reset();
    resolvedCaretColor_.reset();
    parseAtLastChange_.reset();
    QString display;
    if (rawSource()) {
        display = storageText;
        wikiLinkMetadata_.clear();
    } else {
        auto lookup = [this](const QString& id) { return nameForID(id); };
        auto [shown, metadata] = WikiLinkService::makeDisplayState(storageText, lookup);
        display = shown;
        wikiLinkMetadata_ = metadata;
    }
    // The writes still queued keep the texts they were queued with.
    for (auto& [serial, write] : pendingWrites_)
        if (!write.text.own) write.text.own = textOf(write.text);
    // A long document comes in slices, parsed whole on a worker meanwhile.
    const bool staged = !rawSource() && display.size() > backgroundParseUnits;
    const qsizetype loaded = staged ? sliceEnd(display, 0, loadSliceUnits) : display.size();
    if (staged) {
        buffer_.load(display.left(loaded));
        buffer_.reserveForLoad(display.size());
        ++parseGeneration_;
        sliceLoad_ = SliceLoad{display, buffer_.isEditable(), loaded};
        buffer_.setEditable(false);
    } else if (buffer_.text() != display) {
        buffer_.load(display);
        ++parseGeneration_;
    }
    storageIsDisplay_ = wikiLinkMetadata_.isEmpty() && display == storageText;
    synced_ = storageIsDisplay_ && !staged ? heldBufferText() : HeldText{storageText, 0};
    stored_ = synced_;
    storedLength_ = storageText.size();
    keepHeldRevisions();
    previousDisplayLength_ = loaded;
    if (selection && selection->end() > display.size()) selection.reset();
    if (staged) selectionAfterLoad_ = std::exchange(selection, std::nullopt);

    parseState_.invalidate();
    pendingTableEdit_ = false;
    pendingBacktickWindow_.reset();
    backtickCensusNeedsRescan_ = false;
    previousBacktickCount_ = MarkdownToken::backtickTripleCount(display);

    const auto [font, paragraph] =
        MarkdownStyler::baseFontAndParagraphStyle(fontName_, fontSize_, configuration_.markdown);
    const TextAttributes base =
        MarkdownStyler::baseAttributes(font, paragraph, configuration_.markdown.theme);
    AttributeStore& store = buffer_.attributes();
    store.reset(loaded);
    store.setAttributes({0, loaded}, base);

    std::shared_ptr<const ParsedDocument> parsed;
    // A fresh parse: the state was just invalidated, so the cache must not answer.
    cachedParsedDocument_.reset();
    if (staged) {
        // Shown unstyled until the worker's parse is taken; then styled in slices from the caret on.
        startBackgroundParse(display);
        activeTokenIndices_.clear();
        deferredStyling_ = {{0, loaded}};
    } else if (!rawSource()) {
        parsed = parsedDocument(display, std::nullopt);
        const Range at = selection.value_or(buffer_.selection());
        activeTokenIndices_ = activeTokens(*parsed, at);
        MarkdownStyler::StyleRequest request;
        request.text = &buffer_.text();
        request.scopes = paragraphScopes({{0, display.size()}});
        request.fontName = fontName_;
        request.fontSize = fontSize_;
        request.caret = revealsAtCaret() ? at.location : -1;
        if (revealsAtCaret()) request.selection = at;
        request.wikiLinkID = [this](Range r) { return wikiLinkID(r); };
        request.tokens = &parsed->tokens();
        request.blocks = &parsed->blocks();
        request.configuration = &configuration_.markdown;
        request.registry = &registry_;
        request.layoutWidth = view_->textColumnWidth();
        MarkdownStyler::setFlattenedRuns(MarkdownStyler::styleRuns(request), base, &store);
        // The whole lists were for this pass: they go with the load, not with the first key that replaces
        // this parse (letting go of them costs milliseconds in a long note).
        parsed = std::make_shared<const ParsedDocument>(parsed->parse(), parsed->version);
        cachedParsedDocument_ = parsed;
    } else {
        activeTokenIndices_.clear();
    }
    parseAtLastChange_ = parsed;
    if (selection) buffer_.setSelection(*selection);
    buffer_.setTypingAttributes(base);
    lastScope_ = {{0, loaded}};
    styledCharacters_ += loaded;
    view_->restyled(lastScope_);
    if (!rawSource() && parsed) {
        applySpellingSuppression(*parsed, buffer_.selection().location);
        previousActiveTokenIndices_ = activeTokenIndices_;
        previousCaretLocation_ = buffer_.selection().location;
        previousSelectedRange_ = buffer_.selection();
    }
    view_->requestWideTableOverlayUpdate();
    isRebuildingDocument_ = false;
}

bool NativeTextViewCoordinator::tableShownAlike(Range paragraph, double available) const {
    bool alike = false;
    buffer_.attributes().forEachRun(paragraph, [&](Range, std::uint32_t, const TextAttributes& a) {
        const auto picture = a.find(AttributeKey::LatexRenderedImage);
        if (picture == a.end() || !std::holds_alternative<Picture>(picture->second)) return;
        alike = !a.count(AttributeKey::ScrollableBlockSourceID) &&
                MarkdownStyler::tableShownAlikeAt(std::get<Picture>(picture->second), available);
    });
    return alike;
}

bool NativeTextViewCoordinator::tableMeets(const ParsedDocument& parsed, Range range) const {
    // Read in place: a long change spans many tokens and copying them costs more than the answer.
    const ParsedMarkdown& parse = *parsed.parse();
    const auto [first, last] = blockSpanNear(parse, range.location, range.end());
    bool meets = false;
    parse.forEachToken(
        parse.firstTokenOf(first), parse.firstTokenOf(last),
        [&](std::size_t, const MarkdownToken& t, qsizetype shift) {
            meets = meets || (t.kind.tag == Tag::Table && meetsOrTouches(t.range.shifted(shift), range));
        });
    return meets;
}

std::vector<Range> NativeTextViewCoordinator::renamedTables(const ParsedDocument& parsed,
                                                            qsizetype from) const {
    const QString& t = text();
    const AttributeStore& store = buffer_.attributes();
    const auto& tables = parsed.classified().table;
    // The wide tables from `from` on, by the name they carry; only tables of their lengths can be their
    // likes.
    struct Named {
        std::size_t at;
        Range paragraph;
        std::int64_t id;
    };
    std::vector<Named> named;
    std::unordered_set<qsizetype> lengths;
    for (std::size_t k = 0; k < tables.size(); ++k) {
        const MarkdownToken& table = tables[k].second;
        if (table.range.end() < from) continue;
        const auto paragraph = table.soleParagraphRange(t);
        if (!paragraph || paragraph->location >= store.length()) continue;
        const TextAttributes& a = store.attributesAt(paragraph->location);
        const auto it = a.find(AttributeKey::ScrollableBlockSourceID);
        if (it == a.end() || !std::holds_alternative<std::int64_t>(it->second)) continue;
        named.push_back({k, *paragraph, std::get<std::int64_t>(it->second)});
        lengths.insert(table.range.length);
    }
    std::vector<Range> out;
    if (named.empty()) return out;
    // A wide table is named by its source and the count of its likes above it, as a fresh load counts them.
    std::unordered_map<std::int64_t, std::int64_t> occurrences;
    auto next = named.begin();
    for (std::size_t k = 0; k < tables.size() && next != named.end(); ++k) {
        const Range range = tables[k].second.range;
        if (!lengths.count(range.length)) continue;
        const QString source = t.mid(range.location, range.length);
        const MarkdownStyler::CachedTable cached = MarkdownStyler::cachedParsedTable(source);
        if (!cached.table) {
            if (next->at == k) ++next;
            continue;
        }
        const std::int64_t occurrence = occurrences[cached.signature]++;
        if (next->at != k) continue;
        if (next->id != MarkdownStyler::tableSourceID(source, occurrence)) out.push_back(next->paragraph);
        ++next;
    }
    return out;
}

std::vector<Range> NativeTextViewCoordinator::refreshTables() {
    // A document still coming in or waiting for its parse shows no pictures yet: its styling comes later,
    // at the width then.
    if (sliceLoad_ || backgroundParse_) return {};
    const auto parsed = parsedDocument(text(), std::nullopt);
    const double available = MarkdownStyler::tableLayoutWidth(view_->textColumnWidth());
    std::vector<Range> paragraphs;
    for (const auto& [index, table] : parsed->classified().table)
        if (auto paragraph = table.soleParagraphRange(text());
            paragraph && !awaitsStyling(*paragraph) && !tableShownAlike(*paragraph, available))
            paragraphs.push_back(*paragraph);
    if (paragraphs.empty()) return {};
    activeTokenIndices_ = activeTokens(*parsed, buffer_.selection());
    if (rawSource()) return {};
    const auto scope = MarkdownStyler::normalizedScopeRanges(paragraphs);
    if (scope.empty()) return {};
    applyStylesOver(scope, *parsed);
    std::vector<Range> wide;
    for (Range r : scope)
        buffer_.attributes().forEachRun(r, [&](Range run, std::uint32_t, const TextAttributes& a) {
            if (a.count(AttributeKey::ScrollableBlockSourceID)) wide.push_back(run);
        });
    return wide;
}

void NativeTextViewCoordinator::refreshColumnPictures() {
    if (rawSource() || sliceLoad_ || backgroundParse_) return;
    const auto parsed = parsedDocument(text(), std::nullopt);
    std::vector<Range> scope;
    const auto& classified = parsed->classified();
    for (const auto* list : {&classified.imageLink, &classified.imageEmbed, &classified.blockLatex})
        for (const auto& [index, token] : *list)
            if (const Range paragraph = paragraphAt(text(), token.range); !awaitsStyling(paragraph))
                scope.push_back(paragraph);
    if (scope.empty()) return;
    activeTokenIndices_ = activeTokens(*parsed, buffer_.selection());
    applyStylesOver(scope, *parsed);
}

void NativeTextViewCoordinator::applyInlineReplacement(const InlineReplacementRequest& request) {
    const Range R = request.selection.displayRange;
    if (R.location == kNotFound || R.location < 0 || R.end() > buffer_.length()) return;
    const auto [fragment, metadata] = WikiLinkService::makeDisplayState(request.storageFragment);
    std::optional<QString> id;
    for (auto it = metadata.begin(); it != metadata.end(); ++it) {
        id = it->id;
        break;
    }
    const QString actionName =
        request.isImageEmbedMode ? QStringLiteral("Insert Image Embed") : QStringLiteral("Insert Link");
    buffer_.breakUndoCoalescing();
    buffer_.change.isProgrammaticEdit = true;
    if (buffer_.shouldChangeText(R, fragment)) {
        std::vector<AttributeRun> runs;
        if (!buffer_.typingAttributes().empty())
            runs.push_back({{0, fragment.size()}, buffer_.typingAttributes()});
        const qsizetype p = fragment.startsWith(QLatin1String("![[")) ? 3 : 2;
        buffer_.replaceCharacters(R, fragment, &runs);
        if (id && !id->isEmpty() && fragment.size() > p + 2)
            buffer_.attributes().addAttribute(AttributeKey::WikiLinkID, *id,
                                              {R.location + p, fragment.size() - p - 2});
        buffer_.didChangeText();
        buffer_.setUndoActionName(actionName);
        buffer_.breakUndoCoalescing();
        buffer_.setSelection({std::clamp<qsizetype>(R.location + fragment.size(), 0, buffer_.length()), 0});
    }
    buffer_.change.isProgrammaticEdit = false;
}

// ---- Caret context ----

Color NativeTextViewCoordinator::caretColor(qsizetype caret, const ParsedDocument& parsed,
                                            const std::set<std::size_t>& active) const {
    const auto& theme = configuration_.markdown.theme;
    const Color fallback = theme.caret.value_or(theme.bodyText);
    if (!configuration_.cursorFollowsSpanInk) return fallback;
    std::map<QString, Color> inks;
    for (const auto& extension : configuration_.markdown.extensions) {
        const TextAttributes a = extension->contentAttributes(theme);
        const auto it = a.find(AttributeKey::ForegroundColor);
        if (it != a.end() && std::holds_alternative<Color>(it->second))
            inks[extension->id()] = std::get<Color>(it->second);
    }
    if (inks.empty()) return fallback;
    std::optional<std::pair<qsizetype, Color>> best;
    for (std::size_t i : active) {
        if (i >= parsed.tokenCount()) continue;
        const MarkdownToken t = parsed.token(i);
        if (t.kind.tag != Tag::ExtensionSpan) continue;
        const auto ink = inks.find(t.kind.extensionID);
        if (ink == inks.end() || caret < t.range.location || caret > t.range.end()) continue;
        if (!best || t.range.length < best->first) best = {{t.range.length, ink->second}};
    }
    return best ? best->second : fallback;
}

std::optional<IndexedToken> NativeTextViewCoordinator::imageEmbedAtCaret(qsizetype caret,
                                                                         const ParsedDocument& parsed) const {
    // An embed at the caret lies in the caret's paragraph, so in the blocks around it.
    const QString& t = text();
    for (const auto& [index, token] : parsed.tokensNear(caret, caret)->of(Tag::ImageEmbed)) {
        bool at = token.range.location <= caret && caret <= token.range.end() - 1;
        if (!at) {
            if (const auto p = token.soleParagraphRange(t)) {
                at = p->location <= caret && caret < p->end();
                if (!at && caret == t.size() && p->end() == t.size())
                    at = p->length == 0 || (t[p->end() - 1] != u'\n' && t[p->end() - 1] != u'\r');
            }
        }
        if (at) return IndexedToken{index, token};
    }
    return std::nullopt;
}

std::optional<NativeTextViewCoordinator::InlineTokenContext> NativeTextViewCoordinator::inlineTokenContext(
    qsizetype caret, const ParsedDocument& parsed) const {
    const auto near = parsed.tokensNear(caret, caret);
    std::vector<MarkdownToken> code;
    for (const MarkdownToken& t : near->tokens)
        if (t.kind.tag == Tag::CodeBlock || t.kind.tag == Tag::InlineCode) code.push_back(t);
    if (const auto embed = imageEmbedAtCaret(caret, parsed)) {
        if (!MarkdownToken::intersectsAny(embed->second.range.location, embed->second.range.length, code))
            return InlineTokenContext{InlineTokenContext::Kind::ImageEmbed, embed->second};
    }
    for (const auto& [index, link] : near->of(Tag::WikiLink)) {
        if (link.range.location + 2 <= caret && caret <= link.range.end() - 2) {
            if (MarkdownToken::intersectsAny(link.range.location, link.range.length, code))
                return std::nullopt;
            return InlineTokenContext{InlineTokenContext::Kind::WikiLink, link};
        }
    }
    return std::nullopt;
}

Range NativeTextViewCoordinator::tokenSpan(const MarkdownToken& token) {
    if (token.markerRanges.empty()) return token.range;
    const Range first = token.markerRanges.front();
    const Range last = token.markerRanges[token.markerRanges.size() - 1];
    return {first.location, last.end() - first.location};
}

void NativeTextViewCoordinator::updateActiveImageEmbed(const ParsedDocument& parsed, qsizetype caret) {
    // Of the embeds, only the one at the caret stays active.
    const auto embed = imageEmbedAtCaret(caret, parsed);
    for (auto it = activeTokenIndices_.begin(); it != activeTokenIndices_.end();) {
        const bool other = *it < parsed.tokenCount() && (!embed || embed->first != *it) &&
                           parsed.token(*it).kind.tag == Tag::ImageEmbed;
        it = other ? activeTokenIndices_.erase(it) : std::next(it);
    }
    if (embed) activeTokenIndices_.insert(embed->first);
}

bool NativeTextViewCoordinator::rangeTouchesLinkLikeToken(Range range) {
    if (range.location == kNotFound || range.length <= 0) return false;
    const auto parsed = parsedDocument(text(), std::nullopt);
    const auto near = parsed->tokensNear(range.location, range.end());
    return std::any_of(near->tokens.begin(), near->tokens.end(), [&](const MarkdownToken& t) {
        const bool linkLike = t.kind.tag == Tag::Link || t.kind.tag == Tag::WikiLink ||
                              t.kind.tag == Tag::ImageEmbed || t.kind.tag == Tag::Table;
        return linkLike && intersection(t.range, range).length > 0;
    });
}

// ---- Wiki links ----

std::optional<QString> NativeTextViewCoordinator::wikiLinkID(Range displayRange) const {
    const auto it = wikiLinkMetadata_.constFind(WikiLinkService::RangeKey(displayRange));
    if (it == wikiLinkMetadata_.cend()) return std::nullopt;
    return it->id;
}

std::optional<Range> NativeTextViewCoordinator::wikiLinkStorageRange(Range displayRange) const {
    const auto it = wikiLinkMetadata_.constFind(WikiLinkService::RangeKey(displayRange));
    if (it == wikiLinkMetadata_.cend()) return std::nullopt;
    return it->storageRange;
}

std::optional<Range> NativeTextViewCoordinator::wikiLinkStorageRangeContaining(qsizetype location) const {
    for (auto it = wikiLinkMetadata_.cbegin(); it != wikiLinkMetadata_.cend(); ++it)
        if (it.key().location <= location && location < it.key().location + it.key().length)
            return it->storageRange;
    return std::nullopt;
}

std::optional<qsizetype> NativeTextViewCoordinator::updateLinkName(const MarkdownToken& token,
                                                                   qsizetype caret) {
    if (buffer_.change.isProgrammaticEdit || buffer_.hasMarkedText() || isWritingToolsActive_)
        return std::nullopt;
    if (token.kind.tag != Tag::WikiLink && token.kind.tag != Tag::ImageEmbed) return std::nullopt;
    const Range content = token.contentRange;
    if (content.location == kNotFound || content.length <= 0 || content.end() > buffer_.length())
        return std::nullopt;
    if (caret >= content.location && caret < content.end()) return std::nullopt;
    const auto& a = buffer_.attributes().attributesAt(content.location);
    const auto it = a.find(AttributeKey::WikiLinkID);
    if (it == a.end() || !std::holds_alternative<QString>(it->second)) return std::nullopt;
    const QString id = std::get<QString>(it->second);
    if (id.isEmpty()) return std::nullopt;
    QString lookupID = id;
    if (const qsizetype bar = id.indexOf(u'|'); bar >= 0) {
        const QString head = id.left(bar), tail = id.mid(bar + 1);
        lookupID = !head.isEmpty() ? head : (!tail.isEmpty() ? tail : id);
    }
    const auto name = nameForID(lookupID);
    if (!name || name->isEmpty()) return std::nullopt;
    for (QChar c : *name)
        if (c == u'[' || c == u']' || c == u'|' || c == u'\n' || c == u'\r') return std::nullopt;
    if (*name == text().mid(content.location, content.length)) return std::nullopt;

    buffer_.breakUndoCoalescing();
    buffer_.change.isProgrammaticEdit = true;
    if (!buffer_.shouldChangeText(content, *name)) {
        buffer_.change.isProgrammaticEdit = false;
        return std::nullopt;
    }
    buffer_.replaceCharacters(content, *name);
    buffer_.attributes().addAttribute(AttributeKey::WikiLinkID, id, {content.location, name->size()});
    buffer_.didChangeText();
    buffer_.setUndoActionName(QStringLiteral("Update Link Name"));
    buffer_.breakUndoCoalescing();
    const qsizetype delta = name->size() - content.length;
    buffer_.change.isProgrammaticEdit = false;
    return caret >= content.end() ? caret + delta : caret;
}

// ---- Writing Tools' pure rules ----

std::vector<Range> writingToolsIgnoredRanges(const std::vector<MarkdownToken>& tokens, Range enclosing) {
    std::vector<Range> out;
    for (const MarkdownToken& t : tokens) {
        switch (t.kind.tag) {
            case Tag::Link:
            case Tag::WikiLink:
            case Tag::CodeBlock:
            case Tag::InlineCode:
            case Tag::BlockLatex:
            case Tag::InlineLatex:
            case Tag::ImageEmbed:
            case Tag::ImageLink:
            case Tag::Table:
                if (const Range r = intersection(t.range, enclosing); r.length >= 1) out.push_back(r);
                break;
            default:
                break;
        }
    }
    return out;
}

WTMode detectWritingToolsMode(std::optional<Range> initialSelection, qsizetype editedLength) {
    if (!initialSelection || initialSelection->length < 1) return WTMode::Rewrite;
    const auto threshold = static_cast<qsizetype>(0.6 * static_cast<double>(initialSelection->length));
    return editedLength >= std::max<qsizetype>(threshold, 10) ? WTMode::Rewrite : WTMode::Proofread;
}

}  // namespace tessaline
