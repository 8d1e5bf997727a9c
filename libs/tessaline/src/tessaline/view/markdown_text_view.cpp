#include "tessaline/view/markdown_text_view.hpp"

#include "tessaline/render/fonts.hpp"
#include "tessaline/render/markdown_ast_styler.hpp"
#include "tessaline/render/markdown_painter.hpp"
#include "tessaline/render/markdown_styler.hpp"
#include "tessaline/view/inverted_ibeam_cursor.hpp"
#include "tessaline/wiki_links.hpp"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace tessaline {

namespace {

constexpr double kCaretWidth = 1.5;
constexpr double kRightEdgeGap = 2;
// Drag selection auto-scroll: movement threshold, edge distance, step per tick, ticks per second.

bool isNonBreakingBlank(QChar c) {
    return c == QChar(0x202F) || c == QChar(0x2007) || c == QChar(0x00A0);
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || (c.category() == QChar::Separator_Space && !isNonBreakingBlank(c));
}

template <typename T>
const T* attribute(const TextAttributes& attributes, AttributeKey key) {
    const auto it = attributes.find(key);
    return it == attributes.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

MarkdownTextView::MarkdownTextView(QWidget* parent)
    : QWidget(parent), layout_(std::make_unique<MarkdownLayout>(&buffer_.text(), &buffer_.attributes())) {
    fontFamily_ = font().family();
    fontSize_ = font().pointSizeF() > 0 ? font().pointSizeF() : 14;
    WideTableHost host;
    host.textView = this;
    host.store = &buffer_.attributes();
    host.boundingRect = [this](Range range) {
        QRectF united;
        for (const QRectF& r : layout_->runRects(range)) united = united.isNull() ? r : united.united(r);
        return united;
    };
    host.containerOrigin = [this] { return textOrigin(); };
    host.containerWidth = [this] { return layout_->width(); };
    host.readingWidth = [this] { return coordinator_->configuration().markdown.readingWidth; };
    host.setCaret = [this](qsizetype at) {
        setFocus(Qt::MouseFocusReason);
        setSelection({at, 0});
    };
    host.reportsChanges = true;
    overlays_ = std::make_unique<WideTableOverlays>(std::move(host));
    coordinator_ = std::make_unique<NativeTextViewCoordinator>(buffer_, this, fontFamily_, fontSize_);
    // No caret until the keyboard comes here: a note opened beside another control shows rendered.
    coordinator_->setCaretShown(false);
    buffer_.setDelegate(this);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::IBeamCursor);
    setMouseTracking(true);
    setAcceptDrops(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);  // asked only inside a scroll area (hasHeightForWidth)
    setSizePolicy(policy);
    openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    speller_ = SpellChecker::open();
    layout_->setPalette(palette());
    coordinator_->apply(EditorConfiguration{});
    setMarkdown(QString());
}

MarkdownTextView::~MarkdownTextView() {
    buffer_.setDelegate(nullptr);
}

// ---- Host ----

void MarkdownTextView::setConfiguration(const EditorConfiguration& configuration) {
    // The height behaviour stays the host's switch (setFitsContent); the rest comes in whole.
    const HeightBehavior behavior = coordinator_->configuration().markdown.heightBehavior;
    const SpellCheckingPolicy spelling = coordinator_->configuration().markdown.spellChecking;
    coordinator_->apply(configuration);
    coordinator_->setHeightBehavior(behavior);
    overscroll_ = configuration.markdown.overscroll;
    baseFont_ =
        MarkdownStyler::baseFontAndParagraphStyle(fontFamily_, fontSize_, configuration.markdown).first;
    // The spelling switches are the configuration's when it brings other ones; the user's choices
    // since then stay while later configurations carry the same policy.
    if (const SpellCheckingPolicy& p = configuration.markdown.spellChecking; !(p == spelling)) {
        const SpellingServices services{p.continuousSpellChecking, p.grammarChecking,
                                        p.automaticSpellingCorrection, p.automaticQuoteSubstitution, false};
        coordinator_->setSpellingPreferences(services);
        applySpellingSwitches(services);
        if (!services.continuousSpellChecking) misspellings_.clear();
    }
    const Range sel = buffer_.selection();
    setMarkdown(markdown(), sel);
    syncContainer();
}

void MarkdownTextView::setServices(const MarkdownEditorServices& services,
                                   std::function<std::optional<QString>(const QString&)> nameForID) {
    EditorConfiguration next = coordinator_->configuration();
    next.markdown.services = services;
    next.nameForID = std::move(nameForID);
    coordinator_->apply(next);
    // Restyling the whole text lays out every paragraph again, so pictures take their new sizes.
    if (buffer_.length() > 0) coordinator_->restyle({{0, buffer_.length()}});
}

void MarkdownTextView::setBaseFont(const QString& family, double size) {
    fontFamily_ = family;
    fontSize_ = size;
    baseFont_ = MarkdownStyler::baseFontAndParagraphStyle(fontFamily_, fontSize_,
                                                          coordinator_->configuration().markdown)
                    .first;
    applyExtraLine();
    coordinator_->setBaseFont(fontFamily_, fontSize_);  // restyles, and the layout follows
    overlays_->requestUpdate();
}

namespace {

// How long a turn hands held input on.
constexpr int kHeldInputMs = 50;

}  // namespace

void MarkdownTextView::setMarkdown(const QString& storageText, std::optional<Range> selection) {
    // Input held for the note loaded before goes to it first.
    if (!heldInput_.empty()) {
        coordinator_->finishLoading();
        coordinator_->takeFinishedBackgroundParse();
        while (!heldInput_.empty()) replayHeldInput(kHeldInputMs);
    }
    loading_ = true;
    coordinator_->touchUndoRecency(coordinator_->documentKey());
    coordinator_->rebuildDocument(storageText, true, selection);
    loading_ = false;
    baseFont_ = MarkdownStyler::baseFontAndParagraphStyle(fontFamily_, fontSize_,
                                                          coordinator_->configuration().markdown)
                    .first;
    misspellings_.clear();
    relayoutAll();
    overlays_->requestUpdate();
    anchor_ = buffer_.selection().location;
    lastCodeBlockKey_.reset();
    reportCodeBlockSelections(true);
    scheduleSpelling();
}

QString MarkdownTextView::markdown() const {
    // Edited while its slices come in, the stored form is made once the whole text is in.
    if (coordinator_->editedDuringLoad()) coordinator_->finishLoading();
    return coordinator_->lastComputedStorage();
}

void MarkdownTextView::setEditable(bool editable) {
    // During a long note's load this holds until the note is in: a page's render sets it again each time.
    coordinator_->setEditable(editable);
    setAttribute(Qt::WA_InputMethodEnabled, editable);
    update();
}

void MarkdownTextView::setPlaceholder(const QString& text) {
    if (placeholder_ == text) return;
    placeholder_ = text;
    if (buffer_.length() == 0) update();
}

// ---- Layout ----

double MarkdownTextView::columnWidth(double width) const {
    const auto& c = coordinator_->configuration().markdown;
    const double column = width - 2 * c.textInsets.horizontal;
    return std::max(c.readingWidth ? std::min(*c.readingWidth, column) : column, 20.0);
}

QPointF MarkdownTextView::textOrigin() const {
    const auto& c = coordinator_->configuration().markdown;
    const double free = width() - 2 * c.textInsets.horizontal - layout_->width();
    return {c.textInsets.horizontal + std::max(free / 2, 0.0), c.textInsets.vertical};
}

void MarkdownTextView::applyExtraLine() {
    const auto& paragraph = coordinator_->configuration().markdown.paragraph;
    const double h = lineHeight();
    ParagraphStyle style;
    style.minimumLineHeight = std::ceil(h) + paragraph.lineHeightExtraSpacing;
    style.paragraphSpacing = std::ceil(h * paragraph.spacingFactor);
    layout_->setExtraLine(MarkdownLayout::ExtraLine{baseFont_, style});
}

void MarkdownTextView::relayoutAll() {
    applyExtraLine();
    layout_->setPalette(palette());
    layout_->setLinkColor(coordinator_->configuration().markdown.theme.link);
    const auto& highlighter = coordinator_->configuration().markdown.services.syntaxHighlighter;
    layout_->setCodeBandColor(highlighter ? std::optional(highlighter->backgroundColor()) : std::nullopt);
    layout_->setWidth(columnWidth(width()));
    layout_->relayout(MarkdownLayout::Shaping::Deferred);
    overlays_->textReset();
    laidOutLength_ = buffer_.length();
    updateContentHeight(std::nullopt, QStringLiteral("?"));
    schedulePendingLayout();
    update();
}

namespace {

// The layout's slices: their length, shorter while keys arrive (within kTypingMs of the last one), and
// then the pause after each, so a key is answered and painted before the next slice starts.
constexpr int kSliceMs = 8, kSliceWhileTypingMs = 2, kTypingMs = 1000, kSliceGapWhileTypingMs = 16;
// How often a view with nothing left to lay out looks whether its note's parse has come from the worker.
constexpr int kParseWaitMs = 4;

}  // namespace

bool MarkdownTextView::typingNow() const {
    return sinceKey_.isValid() && sinceKey_.elapsed() < kTypingMs;
}

void MarkdownTextView::schedulePendingLayout() {
    if (!layout_->hasPending() && !coordinator_->hasDeferredStyling() && !coordinator_->isLoadingSlices() &&
        heldInput_.empty())
        return;
    const bool paced = typingNow();
    if (pendingLayout_.isActive() && !paced && !slicesPaced_) return;
    if (!pendingLayout_.isActive()) pendingScrollShift_ = 0;
    slicesPaced_ = paced;
    // While keys arrive the next slice starts a frame after the last key or slice: a key never waits for
    // one.
    const bool waiting = coordinator_->awaitsBackgroundParse() && !layout_->hasPending();
    pendingLayout_.start(paced ? kSliceGapWhileTypingMs : waiting ? kParseWaitMs : 0, this);
}

void MarkdownTextView::layOutPendingSlice() {
    QScrollArea* area = enclosingScrollArea();
    QScrollBar* bar = area ? area->verticalScrollBar() : nullptr;
    const QRect visible = visibleRegion().boundingRect();
    // The anchor by its text: a slice may split text above it into paragraphs of their own.
    std::optional<std::pair<qsizetype, double>> anchor;
    if (bar && !visible.isEmpty() && layout_->paragraphCount() > 0) {
        const std::size_t k = layout_->paragraphAtHeight(visible.top() - textOrigin().y());
        anchor = {layout_->placed(k).range.location, layout_->placed(k).top};
    }
    const int budget = typingNow() ? kSliceWhileTypingMs : kSliceMs;
    // Text a long change left unstyled is styled first, then laid out; a long note comes in slices and is
    // laid out unstyled while its parse is made.
    if (coordinator_->isLoadingSlices())
        coordinator_->loadNextSlice();
    else if (coordinator_->takeFinishedBackgroundParse())
        reportCodeBlockSelections(true);
    // The input held while the note came in, once it is in.
    if (!heldInput_.empty() && !coordinator_->isLoadingSlices() && !coordinator_->awaitsBackgroundParse())
        replayHeldInput(kHeldInputMs);
    if (coordinator_->hasDeferredStyling() && !coordinator_->awaitsBackgroundParse())
        coordinator_->styleDeferredFor(budget);
    else
        layout_->layOutPendingFor(budget);
    if (anchor)
        pendingScrollShift_ += layout_->placed(layout_->paragraphAt(anchor->first)).top - anchor->second;
    updateContentHeight();
    // The scroll range takes the new height, then the view scrolls by what moved above the anchor.
    int applied = 0;
    if (bar && std::abs(pendingScrollShift_) >= 1) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int wanted = bar->value() + int(std::lround(pendingScrollShift_));
        const int at = std::clamp(wanted, bar->minimum(), bar->maximum());
        applied = at - bar->value();
        pendingScrollShift_ -= applied;
        bar->setValue(at);
    }
    // Done once the shift is taken, or the range cannot take more of it.
    if (!layout_->hasPending() && !coordinator_->hasDeferredStyling() && !coordinator_->isLoadingSlices() &&
        heldInput_.empty() && (std::abs(pendingScrollShift_) < 1 || applied == 0)) {
        pendingLayout_.stop();
        pendingScrollShift_ = 0;
    } else {
        schedulePendingLayout();  // back to the full pace once the keys stop
    }
    update();
}

void MarkdownTextView::restyled(const std::vector<Range>& scopes) {
    if (loading_) return;
    if (buffer_.length() != laidOutLength_) return relayoutAll();
    layout_->restyled(scopes, coordinator_->isStylingDeferred() ? MarkdownLayout::Shaping::Deferred
                                                                : MarkdownLayout::Shaping::Now);
    overlays_->restyled(scopes);
    schedulePendingLayout();
    updateContentHeight();
    update();
}

void MarkdownTextView::textAppended(Range appended) {
    layout_->textEdited(appended.location, 0, appended.length, MarkdownLayout::Shaping::Deferred);
    // The tables' overlays move with nothing at the end, and search the new text when its restyle reports
    // it: unstyled, it holds no table (a long slice would be read unit by unit for none).
    laidOutLength_ = buffer_.length();
    schedulePendingLayout();
    updateContentHeight();
    update();
}

void MarkdownTextView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        layout_->setPalette(palette());
        coordinator_->restyle({{0, buffer_.length()}});
        update();
    }
    QWidget::changeEvent(event);
}

// ---- Buffer delegate ----

bool MarkdownTextView::shouldChangeText(TextBuffer& buffer, Range range,
                                        const std::optional<QString>& replacement) {
    return coordinator_->shouldChangeText(buffer, range, replacement);
}

void MarkdownTextView::didChangeText(TextBuffer& buffer) {
    if (const auto hull = buffer.changedRange()) {
        const qsizetype delta = buffer.changeInLength();
        // The coordinator restyles the new text next; it is shaped then, once.
        layout_->textEdited(hull->location, hull->length - delta, hull->length,
                            MarkdownLayout::Shaping::Deferred);
        overlays_->textEdited(hull->location, hull->length - delta, hull->length);
        // Marks the edit touched are checked again; the others move with the text.
        std::vector<Range> kept;
        const qsizetype oldEnd = hull->end() - delta;
        for (Range r : misspellings_) {
            if (r.end() < hull->location)
                kept.push_back(r);
            else if (r.location > oldEnd)
                kept.push_back({r.location + delta, r.length});
        }
        misspellings_ = std::move(kept);
    } else {
        layout_->relayout(MarkdownLayout::Shaping::Deferred);
        overlays_->textReset();
    }
    laidOutLength_ = buffer.length();
    coordinator_->didChangeText(buffer);
    layout_->layOutPending();
    schedulePendingLayout();
    preferredX_.reset();
    updateContentHeight();
    reportCodeBlockSelections(true);
    restartCaretBlink();
    scheduleSpelling();
    update();
    emit textChanged();
}

Range MarkdownTextView::willChangeSelection(TextBuffer& buffer, Range from, Range proposed) {
    return coordinator_->willChangeSelection(buffer, from, proposed);
}

void MarkdownTextView::didChangeSelection(TextBuffer& buffer) {
    coordinator_->didChangeSelection(buffer);
    reportCodeBlockSelections(true);
    restartCaretBlink();
    update();
    emit selectionChanged();
}

QUndoStack* MarkdownTextView::undoStack(TextBuffer& buffer) {
    return coordinator_->undoStack(buffer);
}

// ---- EditorView ----

void MarkdownTextView::setInsertionPointColor(const Color& color) {
    caretColor_ = qColor(color, palette());
    update();
}

void MarkdownTextView::setSpellingServices(const SpellingServices& services) {
    applySpellingSwitches(services);
}

void MarkdownTextView::applySpellingSwitches(const SpellingServices& services) {
    if (services == spelling_) return;
    const bool wasOn = spelling_.continuousSpellChecking;
    spelling_ = services;
    if (services.continuousSpellChecking == wasOn) return;
    spellChecking_ = services.continuousSpellChecking;
    if (spellChecking_) scheduleSpelling();
    update();
}

std::optional<QRectF> MarkdownTextView::viewportRect(Range range) const {
    if (range.end() > buffer_.length()) return std::nullopt;
    QRectF united = caretRect(range.location);
    for (const QRectF& r : layout_->runRects(range)) united = united.united(r.translated(textOrigin()));
    // In the visible area of the enclosing scroll area; the view's own coordinates without one.
    if (QScrollArea* area = enclosingScrollArea())
        united.moveTopLeft(mapTo(area->viewport(), QPoint(0, 0)) + united.topLeft());
    return united;
}

void MarkdownTextView::reportCodeBlockSelections(bool afterParse) {
    if (!onCodeBlockSelectionChange) return;
    QScrollArea* area = enclosingScrollArea();
    QWidget* space = area ? area->viewport() : this;
    const int scrollY = area ? area->verticalScrollBar()->value() : 0;
    if (area && watchedScrollBar_ != area->verticalScrollBar()) {
        // Scrolling moves the blocks under the host's buttons.
        watchedScrollBar_ = area->verticalScrollBar();
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this] { reportCodeBlockSelections(); });
    }
    // A long note's blocks are known once its parse is in, and reported then: asking for them sooner
    // would take the rest of the note in and wait for the worker in this turn.
    if (coordinator_->isLoadingSlices() || coordinator_->awaitsBackgroundParse()) return;
    const auto parsed = coordinator_->parsedDocument(buffer_.text(), std::nullopt);
    if (!parsed) return;
    if (afterParse) {
        CodeBlockKey key{parsed->version, scrollY, layout_->width(), coordinator_->activeTokenIndices()};
        if (key == lastCodeBlockKey_) return;
        lastCodeBlockKey_ = std::move(key);
    } else {
        lastCodeBlockKey_.reset();
    }
    // Only the blocks in sight are measured, found among the tokens of the lines in sight: a long note's
    // other blocks are neither listed nor laid out.
    const QRect visible =
        area ? QRect(mapFrom(area->viewport(), QPoint(0, 0)), area->viewport()->size()) : rect();
    const double top = visible.top() - textOrigin().y();
    const Range shown = layout_->textRangeIn(top, top + visible.height());
    codeBlockTokens_ = parsed->tokensNear(shown.location, shown.end())->of(MarkdownTokenKind::Tag::CodeBlock);
    const QString& text = buffer_.text();
    std::vector<CodeBlockSelection> out;
    for (const auto& [index, token] : codeBlockTokens_) {
        if (coordinator_->activeTokenIndices().count(index)) continue;
        if (token.range.end() > text.size() || token.contentRange.end() > text.size()) continue;
        QRectF block;
        for (const QRectF& r : layout_->runRects(token.range)) block = block.isNull() ? r : block.united(r);
        if (block.isNull()) continue;
        block.translate(textOrigin());
        if (block.bottom() < visible.top() || block.top() > visible.bottom()) continue;
        const QPointF topLeft =
            space == this ? block.topLeft() : QPointF(mapTo(space, block.topLeft().toPoint()));
        const double left =
            space == this ? textOrigin().x() : mapTo(space, QPoint(int(textOrigin().x()), 0)).x();
        out.push_back({int(index), QRectF(left, topLeft.y(), layout_->width(), block.height()),
                       token.codeBlockLanguage(text),
                       text.mid(token.contentRange.location, token.contentRange.length)});
    }
    onCodeBlockSelectionChange(out);
}

// ---- Geometry ----

qsizetype MarkdownTextView::indexAt(QPointF point) const {
    const QPointF at = point - textOrigin();
    const QString& text = buffer_.text();
    if (text.endsWith(u'\n')) {
        const QRectF last = caretRect(text.size());
        if (point.y() >= last.top()) return text.size();
    }
    return std::clamp<qsizetype>(layout_->hitTest(at), 0, text.size());
}

CaretOverride MarkdownTextView::wrappedWhitespaceCaret(qsizetype loc, SelectionAffinity affinity) const {
    const QString& text = buffer_.text();
    if (loc < 1 || loc > text.size() || layout_->paragraphCount() == 0) return {};
    const QChar c = text[loc - 1];
    if (c.isSurrogate() || !isBlank(c)) return {};
    if (buffer_.attributes().attributesAt(loc - 1).count(AttributeKey::ScrollableBlockNaturalWidth))
        return {};
    const auto& p = layout_->paragraph(layout_->paragraphAt(loc - 1));
    const qsizetype li = loc - p.range.location;
    if (li < 1 || li > p.range.length) return {};
    const QTextLayout& tl = *p.layout;
    int n = -1;
    for (int i = 0; i < tl.lineCount(); ++i) {
        const QTextLine line = tl.lineAt(i);
        if (line.textStart() < li && li <= line.textStart() + line.textLength()) {
            n = i;
            break;
        }
    }
    if (n < 0) return {};
    const QTextLine line = tl.lineAt(n);
    const qsizetype lineEnd = line.textStart() + line.textLength();
    const bool nextPresent = n + 1 < tl.lineCount() && tl.lineAt(n + 1).textLength() >= 1;
    if (li == lineEnd && nextPresent && affinity == SelectionAffinity::Downstream) return {};
    for (qsizetype i = li; i < lineEnd; ++i) {
        const QChar k = text[p.range.location + i];
        if (k.isSurrogate() || !(isBlank(k) || k == u'\n')) return {};
    }
    // Trailing blanks hang past the column, where the layout stops its caret: the caret belongs to where
    // the blanks really end only when that lies further right.
    qsizetype k = li;
    while (k > line.textStart() && isBlank(text[p.range.location + k - 1])) --k;
    const QFontMetricsF metrics(qFont(baseFont_));
    double glyphX = line.cursorToX(int(k));
    for (qsizetype i = k; i < li; ++i) {
        const QChar blank = text[p.range.location + i];
        glyphX += blank == u'\t' ? 4 * metrics.horizontalAdvance(u' ') : metrics.horizontalAdvance(blank);
    }
    if (glyphX <= line.cursorToX(int(li)) + 0.5) return {};
    const auto lineIndex = std::size_t(n);
    if (nextPresent) {
        const QTextLine next = tl.lineAt(n + 1);
        CaretOverride out;
        out.kind = CaretOverride::Kind::NextLine;
        out.rect = QRectF(next.cursorToX(next.textStart()), p.top + p.lineTops[lineIndex + 1], 0,
                          p.lineHeights[lineIndex + 1]);
        out.location = p.range.location + next.textStart();
        return out;
    }
    const qsizetype endOff = p.range.end();
    if (endOff < text.size() && text[endOff] != u'\n') return {};
    CaretOverride out;
    out.kind = CaretOverride::Kind::VirtualLine;
    out.rect = QRectF(tl.lineAt(0).x() + (n == 0 ? 0 : line.x() - tl.lineAt(0).x()),
                      p.top + p.lineTops[lineIndex] + p.lineHeights[lineIndex], 0, p.lineHeights[lineIndex]);
    if (endOff < text.size())
        out.location = endOff;
    else if (!text.isEmpty() && text.endsWith(u'\n'))
        out.location = text.size();
    return out;
}

QRectF MarkdownTextView::caretRect(qsizetype position, SelectionAffinity affinity) const {
    const QString& text = buffer_.text();
    position = std::clamp<qsizetype>(position, 0, text.size());
    QRectF r = layout_->caretRect(position);
    if (layout_->paragraphCount() > 0) {
        const auto& p = layout_->paragraph(layout_->paragraphAt(position));
        const int rel = int(position - p.range.location);
        // Upstream at a soft wrap: the end of the line above.
        if (affinity == SelectionAffinity::Upstream && rel > 0 && rel <= p.range.length) {
            const QTextLine line = p.layout->lineForTextPosition(rel);
            if (line.isValid() && line.lineNumber() > 0 && line.textStart() == rel) {
                const auto n = std::size_t(line.lineNumber() - 1);
                r = QRectF(p.layout->lineAt(int(n)).cursorToX(rel), p.top + p.lineTops[n], 1,
                           p.lineHeights[n]);
            }
        }
        // The empty last line after a final line break: where the next line would start.
        if (position == text.size() && !text.isEmpty() && text.back() == u'\n' &&
            p.range.location + p.range.length + p.terminator >= text.size() && p.terminator > 0) {
            const double lineHeight = p.lineHeights.empty() ? r.height() : p.lineHeights.back();
            r = QRectF(0, p.top + p.height + p.style.paragraphSpacing, 1, lineHeight);
        }
    }
    const CaretOverride shifted = wrappedWhitespaceCaret(position, affinity);
    if (shifted.kind != CaretOverride::Kind::None) r = shifted.rect;
    r.translate(textOrigin());
    r.setWidth(0);
    r.moveLeft(std::min(r.left(), double(width()) - kRightEdgeGap));
    return r;
}

void MarkdownTextView::setSelection(Range range, SelectionAffinity affinity) {
    range.location = std::clamp<qsizetype>(range.location, 0, buffer_.length());
    range.length = std::clamp<qsizetype>(range.length, 0, buffer_.length() - range.location);
    buffer_.setSelection(range, affinity);
    anchor_ = range.location;
}

// ---- Painting ----

void MarkdownTextView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    const QPointF origin = textOrigin();
    const auto& configuration = coordinator_->configuration().markdown;
    MarkdownPainter pass(*layout_, buffer_.attributes(), buffer_.text(), configuration, baseFont_);
    const Range sel = buffer_.selection();
    if (sel.length > 0) pass.setSelections({sel});
    if (spellChecking_ && buffer_.isEditable()) pass.setMisspellings(misspellings_);
    pass.paint(painter, origin, QRectF(event->rect()).translated(-origin));

    // The composition under way.
    if (const auto marked = buffer_.markedRange(); marked && marked->length > 0) {
        painter.setPen(QPen(qColor(configuration.theme.bodyText, palette()), 1));
        for (const QRectF& r : layout_->runRects(*marked)) {
            const QRectF at = r.translated(origin);
            painter.drawLine(QPointF(at.left(), at.bottom() - 0.5), QPointF(at.right(), at.bottom() - 0.5));
        }
    }

    if (buffer_.length() == 0 && !placeholder_.isEmpty()) {
        painter.setPen(qColor(configuration.theme.mutedText, palette()));
        painter.setFont(qFont(baseFont_));
        const QRectF box(origin, QSizeF(layout_->width(), std::max(0.0, height() - origin.y())));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholder_);
    }

    // The drop point of a drag.
    if (dropCaret_) {
        const QRectF r = dropCaretRect_.value_or(caretRect(*dropCaret_));
        painter.fillRect(QRectF(r.left(), r.top(), kCaretWidth, r.height()),
                         caretColor_.value_or(qColor(configuration.theme.bodyText, palette())));
    }

    if (!hasFocus() || !caretShown_ || sel.length > 0 || !buffer_.isEditable()) return;
    // No caret over a block formula picture drawn in place of its source.
    if (sel.location < buffer_.length()) {
        const auto& p = layout_->placed(layout_->paragraphAt(sel.location));
        bool hide = false;
        for (const AttributeRun& run : buffer_.attributes().runs(p.range)) {
            const bool* block = attribute<bool>(run.attributes, AttributeKey::LatexIsBlock);
            if (block && *block && !run.attributes.count(AttributeKey::LatexBlockOffsetY)) hide = true;
        }
        if (hide) return;
    }
    const QRectF r = caretRect(sel.location, buffer_.affinity());
    const QColor color = caretColor_.value_or(
        qColor(configuration.theme.caret.value_or(configuration.theme.bodyText), palette()));
    painter.fillRect(QRectF(r.left(), r.top(), kCaretWidth, r.height()), color);
}

void MarkdownTextView::restartCaretBlink() {
    caretShown_ = true;
    const int interval = QApplication::cursorFlashTime() / 2;
    if (interval > 0 && hasFocus())
        caretBlink_.start(interval, this);
    else
        caretBlink_.stop();
}

void MarkdownTextView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == caretBlink_.timerId()) {
        caretShown_ = !caretShown_;
        update(caretRect(buffer_.selection().location).adjusted(-2, -2, 4, 2).toAlignedRect());
    } else if (event->timerId() == autoScroll_.timerId()) {
        autoScrollTick();
    } else if (event->timerId() == pendingLayout_.timerId()) {
        layOutPendingSlice();
    } else if (event->timerId() == spellingIdle_.timerId()) {
        spellingIdle_.stop();
        runSpellingPass();
    } else if (event->timerId() == liveResize_.timerId()) {
        liveResize_.stop();
        flushPendingTableWidthChange();
    } else {
        QWidget::timerEvent(event);
    }
}

// ---- Focus ----

void MarkdownTextView::requestFocus(bool focused) {
    requestedFocus_ = focused;
    applyPendingFocusRequest();
}

void MarkdownTextView::applyPendingFocusRequest() {
    if (!requestedFocus_ || !isVisible()) return;
    const bool focused = *std::exchange(requestedFocus_, std::nullopt);
    if (focused && !hasFocus()) setFocus(Qt::OtherFocusReason);
    if (!focused && hasFocus()) clearFocus();
}

void MarkdownTextView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyPendingFocusRequest();
}

void MarkdownTextView::hideEvent(QHideEvent* event) {
    // Leaving the window withdraws a reported focus.
    if (reportedFocus_) {
        reportedFocus_ = false;
        coordinator_->reportFocus(false);
        if (onFocusChange) onFocusChange(false);
    }
    QWidget::hideEvent(event);
}

void MarkdownTextView::focusInEvent(QFocusEvent* event) {
    coordinator_->setCaretShown(true);
    restartCaretBlink();
    if (!reportedFocus_) {
        reportedFocus_ = true;
        coordinator_->reportFocus(true);
        if (onFocusChange) onFocusChange(true);
    }
    update();
    QWidget::focusInEvent(event);
}

void MarkdownTextView::focusOutEvent(QFocusEvent* event) {
    caretBlink_.stop();
    // The caret's surroundings stay as they are while a menu is open or another window is in front: the
    // focus comes back here.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        coordinator_->setCaretShown(false);
    // A context menu or a popup of the input method keeps the editor's focus.
    if (event->reason() != Qt::PopupFocusReason && reportedFocus_) {
        reportedFocus_ = false;
        coordinator_->reportFocus(false);
        if (onFocusChange) onFocusChange(false);
    }
    update();
    QWidget::focusOutEvent(event);
}

// ---- Keys ----

bool MarkdownTextView::event(QEvent* event) {
    // A wide table's scroller takes the arrow, not the text's I-beam.
    if (event->type() == QEvent::ChildPolished) {
        if (auto* overlay = dynamic_cast<WideTableOverlay*>(static_cast<QChildEvent*>(event)->child()))
            overlay->horizontalScrollBar()->setCursor(Qt::ArrowCursor);
    }
    // Tab and Backtab are the editor's (list indentation), not focus moves; with Ctrl they move the keyboard
    // on, so it is never held in the text.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (key->modifiers() & Qt::ControlModifier) {
                focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
                return true;
            }
            keyPressEvent(key);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key == QKeySequence::Undo || key == QKeySequence::Redo || key == QKeySequence::Copy ||
            key == QKeySequence::Cut || key == QKeySequence::Paste || key == QKeySequence::SelectAll) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

bool MarkdownTextView::holdsWhileLoading(QEvent* event) {
    if (replayingInput_) return false;
    const bool loading = coordinator_->isLoadingSlices() || coordinator_->awaitsBackgroundParse();
    if (!loading && heldInput_.empty()) return false;
    // Typed letters go in at once, with nothing held before them: the slices still to come follow them,
    // and the parse catches up with the edit when it is in.
    if (heldInput_.empty() && event->type() == QEvent::KeyPress && typesText(*static_cast<QKeyEvent*>(event)))
        return false;
    if (heldInput_.empty() && event->type() == QEvent::InputMethod &&
        typesText(*static_cast<QInputMethodEvent*>(event)))
        return false;
    HeldInput held;
    held.event.reset(event->clone());
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
        event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseMove) {
        const QPointF point = static_cast<QMouseEvent*>(event)->position();
        held.character = indexAt(point);
        held.offset = point - caretRect(held.character).topLeft();
    }
    heldInput_.push_back(std::move(held));
    event->accept();
    schedulePendingLayout();
    return true;
}

bool MarkdownTextView::typesText(const QKeyEvent& key) {
    const QString text = key.text();
    return !text.isEmpty() && text[0].isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); });
}

bool MarkdownTextView::typesText(const QInputMethodEvent& event) {
    const QString text = event.commitString();
    return !text.isEmpty() && event.preeditString().isEmpty() && event.replacementLength() == 0 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); });
}

void MarkdownTextView::replayHeldInput(int budgetMs) {
    QElapsedTimer clock;
    clock.start();
    while (!heldInput_.empty() && (clock.elapsed() < budgetMs || heldInput_.size() == 1)) {
        HeldInput held = std::move(heldInput_.front());
        heldInput_.pop_front();
        replayingInput_ = true;
        const std::uint64_t revision = buffer_.revision();
        if (held.character >= 0) {
            const auto* mouse = static_cast<const QMouseEvent*>(held.event.get());
            const QPointF point =
                caretRect(std::min(held.character, buffer_.length())).topLeft() + held.offset;
            QMouseEvent moved(mouse->type(), point, mapToGlobal(point), mouse->button(), mouse->buttons(),
                              mouse->modifiers());
            event(&moved);
        } else {
            event(held.event.get());
        }
        replayingInput_ = false;
        // The characters the mouse events still held point at follow the edit this one made.
        const auto changed = buffer_.changedRange();
        if (buffer_.revision() == revision || !changed) continue;
        const qsizetype delta = buffer_.changeInLength(), oldEnd = changed->end() - delta;
        for (HeldInput& later : heldInput_) {
            if (later.character < 0 || later.character < changed->location) continue;
            later.character = later.character >= oldEnd ? later.character + delta : changed->location;
        }
    }
}

void MarkdownTextView::keyPressEvent(QKeyEvent* event) {
    // A key while a long note still comes in waits for it, in order with the rest of the input then:
    // nothing typed is refused, and no turn takes the rest of the note in at once.
    if (holdsWhileLoading(event)) return;
    // A letter is typed into what is in; anything else acts on the whole text.
    if (coordinator_->isLoadingSlices() && typesText(*event))
        coordinator_->typeIntoLoad();
    else
        coordinator_->finishLoading();
    struct InputScope {
        NativeTextViewCoordinator& c;
        explicit InputScope(NativeTextViewCoordinator& c) : c(c) { c.setCurrentInput(InputKind::KeyDown); }
        ~InputScope() { c.setCurrentInput(InputKind::None); }
    } scope(*coordinator_);
    sinceKey_.start();
    if (event == QKeySequence::Undo) return undo();
    if (event == QKeySequence::Redo) return redo();
    if (event == QKeySequence::Copy) return copy();
    if (event == QKeySequence::Cut) return cut();
    if (event == QKeySequence::Paste) return paste();
    if (event == QKeySequence::SelectAll) return selectAll();

    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const QString extend = shift ? QStringLiteral("AndModifySelection") : QString();
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            auto& c = *coordinator_;
            if (ctrl && (c.isWikiLinkActive || c.isImageEmbedActive) && c.onInlinePreviewKey &&
                c.onInlinePreviewKey(InlinePreviewKey::ConfirmAndOpen))
                return;
            if (ctrl) break;
            return runCommand(QStringLiteral("insertNewline"));
        }
        case Qt::Key_Tab:
            return runCommand(QStringLiteral("insertTab"));
        case Qt::Key_Backtab:
            return runCommand(QStringLiteral("insertBacktab"));
        case Qt::Key_Backspace:
            return runCommand(ctrl ? QStringLiteral("deleteWordBackward") : QStringLiteral("deleteBackward"));
        case Qt::Key_Delete:
            return runCommand(ctrl ? QStringLiteral("deleteWordForward") : QStringLiteral("deleteForward"));
        case Qt::Key_Left:
            return runCommand((ctrl ? QStringLiteral("moveWordLeft") : QStringLiteral("moveLeft")) + extend);
        case Qt::Key_Right:
            return runCommand((ctrl ? QStringLiteral("moveWordRight") : QStringLiteral("moveRight")) +
                              extend);
        case Qt::Key_Up:
            return runCommand(QStringLiteral("moveUp") + extend);
        case Qt::Key_Down:
            return runCommand(QStringLiteral("moveDown") + extend);
        case Qt::Key_Home:
            return runCommand((ctrl ? QStringLiteral("moveToBeginningOfDocument")
                                    : QStringLiteral("moveToBeginningOfLine")) +
                              extend);
        case Qt::Key_End:
            return runCommand(
                (ctrl ? QStringLiteral("moveToEndOfDocument") : QStringLiteral("moveToEndOfLine")) + extend);
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (ctrl) break;
            return movePage(event->key() == Qt::Key_PageUp ? -1 : 1, shift);
        case Qt::Key_Escape:
            return runCommand(QStringLiteral("cancelOperation"));
        default:
            break;
    }
    const QString text = event->text();
    if (!text.isEmpty() && !(ctrl || (mods & Qt::MetaModifier)) && text[0].isPrint())
        return insertTyped(text);
    event->ignore();
}

void MarkdownTextView::runCommand(const QString& command) {
    const bool moves = command.startsWith(QLatin1String("move"));
    if (!moves && !buffer_.isEditable() && command != QLatin1String("cancelOperation")) return;
    if (!coordinator_->doCommand(command)) performCommand(command);
    const Range sel = buffer_.selection();
    scrollRangeToVisible({sel.location, 0});
}

// A page is the part of the visible area the floating controls leave free, less a line so that one line
// stays in sight: the text scrolls by it and the caret keeps its place on screen.
void MarkdownTextView::movePage(int direction, bool extend) {
    const Range sel = buffer_.selection();
    const qsizetype from = extend && anchor_ == sel.location ? sel.end() : sel.location;
    QScrollArea* area = enclosingScrollArea();
    if (!area || !area->widget()) {
        preferredX_.reset();
        moveTo(direction < 0 ? 0 : buffer_.length(), extend);
        return scrollRangeToVisible({buffer_.selection().location, 0});
    }
    const QRectF caret = caretRect(from, buffer_.affinity());
    if (!preferredX_) preferredX_ = caret.left() - textOrigin().x();
    const double keep = *preferredX_;
    const double page = std::max(uncoveredHeight(area) - lineHeight(), lineHeight());
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(int(std::lround(bar->value() + direction * page)));
    const double y = caret.center().y() + direction * page;
    const qsizetype at = y < 0 ? 0 : y >= height() ? buffer_.length() : indexAt({keep + textOrigin().x(), y});
    moveTo(at, extend);
    preferredX_ = keep;
    scrollRangeToVisible({buffer_.selection().location, 0});
}

void MarkdownTextView::insertTyped(const QString& text) {
    if (!buffer_.isEditable()) return;
    coordinator_->setCurrentInput(InputKind::KeyDown);
    buffer_.replace(buffer_.selection(), text, EditOrigin::Typing);
    scrollRangeToVisible({buffer_.selection().location, 0});
}

qsizetype MarkdownTextView::nextPosition(qsizetype from, bool word, bool forward) const {
    const qsizetype length = buffer_.length();
    if (layout_->paragraphCount() == 0)
        return forward ? std::min(from + 1, length) : std::max<qsizetype>(from - 1, 0);
    const std::size_t i = layout_->paragraphAt(from);
    const auto& p = layout_->paragraph(i);
    const qsizetype rel = from - p.range.location;
    const auto mode = word ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    if (forward) {
        if (rel >= p.range.length) return std::min(p.range.location + p.range.length + p.terminator, length);
        return p.range.location + p.layout->nextCursorPosition(int(rel), mode);
    }
    if (rel <= 0 && i > 0 && layout_->isContinuation(p)) {
        // Into the segment this one goes on from, as within one paragraph.
        const auto& before = layout_->paragraph(i - 1);
        return before.range.location + before.layout->previousCursorPosition(int(before.range.length), mode);
    }
    if (rel <= 0) return i == 0 ? 0 : layout_->placed(i - 1).range.end();
    if (rel > p.range.length) return p.range.end();
    return p.range.location + p.layout->previousCursorPosition(int(rel), mode);
}

qsizetype MarkdownTextView::verticalPosition(qsizetype from, int direction) const {
    const std::size_t count = layout_->paragraphCount();
    if (count == 0) return from;
    std::size_t i = layout_->paragraphAt(from);
    const auto* p = &layout_->paragraph(i);
    const int rel = int(std::clamp<qsizetype>(from - p->range.location, 0, p->range.length));
    QTextLine line = p->layout->lineForTextPosition(rel);
    if (!line.isValid()) return from;
    const double x = preferredX_.value_or(line.cursorToX(rel));
    int n = line.lineNumber() + direction;
    // The empty last line after a final line break is a line of its own.
    const QString& text = buffer_.text();
    if (from == text.size() && text.endsWith(u'\n') && direction < 0) {
        n = p->layout->lineCount() - 1;
    } else if (n < 0) {
        if (i == 0) return 0;
        // By its text: the paragraph before may still be part of unsplit text.
        i = layout_->paragraphAt(p->range.location - 1);
        p = &layout_->paragraph(i);
        n = p->layout->lineCount() - 1;
    } else if (n >= p->layout->lineCount()) {
        if (i + 1 >= count) return text.size();
        p = &layout_->paragraph(++i);
        n = 0;
    }
    const QTextLine target = p->layout->lineAt(n);
    if (!target.isValid()) return p->range.location;
    qsizetype at = target.xToCursor(x);
    // Past the end of a wrapped line: its end, not the next line's start.
    const qsizetype end = target.textStart() + target.textLength();
    if (n + 1 < p->layout->lineCount() && at >= end) at = std::max<qsizetype>(end - 1, target.textStart());
    return p->range.location + std::clamp<qsizetype>(at, 0, p->range.length);
}

qsizetype MarkdownTextView::lineEdge(qsizetype from, bool end) const {
    if (layout_->paragraphCount() == 0) return from;
    const auto& p = layout_->paragraph(layout_->paragraphAt(from));
    const int rel = int(std::clamp<qsizetype>(from - p.range.location, 0, p.range.length));
    const QTextLine line = p.layout->lineForTextPosition(rel);
    if (!line.isValid()) return from;
    if (!end) return p.range.location + line.textStart();
    qsizetype at = line.textStart() + line.textLength();
    if (line.lineNumber() + 1 < p.layout->lineCount()) {
        // A wrapped line ends before its trailing blanks' last unit, so the caret stays on it.
        at = std::max<qsizetype>(at - 1, line.textStart());
    }
    return p.range.location + at;
}

Range MarkdownTextView::wordAt(qsizetype position) const {
    const QString& text = buffer_.text();
    if (auto word = NativeTextViewCoordinator::wordRange(position, text)) return *word;
    return {position, 0};
}

Range MarkdownTextView::paragraphAt(qsizetype position) const {
    return layout_->sourceParagraph(position);
}

Range MarkdownTextView::granularRange(qsizetype position) const {
    switch (granularity_) {
        case Granularity::Word:
            return wordAt(position);
        case Granularity::Paragraph:
            return paragraphAt(position);
        case Granularity::Character:
            break;
    }
    return {position, 0};
}

void MarkdownTextView::moveTo(qsizetype position, bool extend) {
    position = std::clamp<qsizetype>(position, 0, buffer_.length());
    const Range sel = buffer_.selection();
    if (!extend) {
        buffer_.setSelection({position, 0});
        anchor_ = buffer_.selection().location;
        return;
    }
    if (anchor_ != sel.location && anchor_ != sel.end()) anchor_ = sel.location;
    const qsizetype a = std::min(anchor_, position), b = std::max(anchor_, position);
    const qsizetype keep = anchor_;
    buffer_.setSelection({a, b - a});
    anchor_ = keep;
}

void MarkdownTextView::performCommand(const QString& name) {
    const Range sel = buffer_.selection();
    const bool extend = name.endsWith(QLatin1String("AndModifySelection"));
    QString command = name;
    if (extend) command.chop(int(QStringLiteral("AndModifySelection").size()));
    // The caret moves from where it is drawn when trailing blanks pushed it to the next line.
    static const QStringList lineCommands{QStringLiteral("moveUp"), QStringLiteral("moveDown"),
                                          QStringLiteral("moveToBeginningOfLine"),
                                          QStringLiteral("moveToEndOfLine")};
    qsizetype from = extend && anchor_ == sel.location ? sel.end() : sel.location;
    if (lineCommands.contains(command) && sel.length == 0 && !buffer_.hasMarkedText()) {
        const CaretOverride shifted = wrappedWhitespaceCaret(sel.location, buffer_.affinity());
        const bool lineEdge =
            command == QLatin1String("moveToBeginningOfLine") || command == QLatin1String("moveToEndOfLine");
        const bool applies = shifted.kind == CaretOverride::Kind::NextLine ||
                             (shifted.kind == CaretOverride::Kind::VirtualLine && !lineEdge);
        if (applies && shifted.location) {
            from = *shifted.location;
        } else if (applies && command == QLatin1String("moveUp")) {
            // From the line drawn under the paragraph up into its last line, at the caret's x.
            const QRectF r = shifted.rect.translated(textOrigin());
            preferredX_.reset();
            return moveTo(indexAt({r.left(), r.top() - r.height() / 2}), extend);
        }
    }
    const bool vertical = command == QLatin1String("moveUp") || command == QLatin1String("moveDown");
    if (!vertical) preferredX_.reset();
    auto remove = [&](Range r) {
        if (r.length > 0) buffer_.replace(r, QString(), EditOrigin::Typing);
    };
    if (command == QLatin1String("insertNewline")) {
        buffer_.replace(sel, QStringLiteral("\n"), EditOrigin::Typing);
    } else if (command == QLatin1String("insertTab")) {
        buffer_.replace(sel, QStringLiteral("\t"), EditOrigin::Typing);
    } else if (command == QLatin1String("deleteBackward") || command == QLatin1String("deleteWordBackward")) {
        if (sel.length > 0) return remove(sel);
        const qsizetype to =
            nextPosition(sel.location, command == QLatin1String("deleteWordBackward"), false);
        remove({to, sel.location - to});
    } else if (command == QLatin1String("deleteForward") || command == QLatin1String("deleteWordForward")) {
        if (sel.length > 0) return remove(sel);
        const qsizetype to = nextPosition(sel.location, command == QLatin1String("deleteWordForward"), true);
        remove({sel.location, to - sel.location});
    } else if (command == QLatin1String("moveLeft") || command == QLatin1String("moveWordLeft")) {
        if (!extend && sel.length > 0) return moveTo(sel.location, false);
        moveTo(nextPosition(from, command == QLatin1String("moveWordLeft"), false), extend);
    } else if (command == QLatin1String("moveRight") || command == QLatin1String("moveWordRight")) {
        if (!extend && sel.length > 0) return moveTo(sel.end(), false);
        moveTo(nextPosition(from, command == QLatin1String("moveWordRight"), true), extend);
    } else if (vertical) {
        if (!preferredX_) {
            const QRectF r = caretRect(from, buffer_.affinity());
            preferredX_ = r.left() - textOrigin().x();
        }
        const double keep = *preferredX_;
        moveTo(verticalPosition(from, command == QLatin1String("moveUp") ? -1 : 1), extend);
        preferredX_ = keep;
    } else if (command == QLatin1String("moveToBeginningOfLine")) {
        moveTo(lineEdge(from, false), extend);
    } else if (command == QLatin1String("moveToEndOfLine")) {
        moveTo(lineEdge(from, true), extend);
    } else if (command == QLatin1String("moveToBeginningOfDocument")) {
        moveTo(0, extend);
    } else if (command == QLatin1String("moveToEndOfDocument")) {
        moveTo(buffer_.length(), extend);
    }
}

// ---- Input method ----

void MarkdownTextView::inputMethodEvent(QInputMethodEvent* event) {
    if (holdsWhileLoading(event)) return;
    if (coordinator_->isLoadingSlices() && !buffer_.hasMarkedText() && typesText(*event))
        coordinator_->typeIntoLoad();
    else
        coordinator_->finishLoading();
    if (!buffer_.isEditable()) return event->ignore();
    sinceKey_.start();
    coordinator_->setCurrentInput(InputKind::KeyDown);
    const QString commit = event->commitString();
    const QString preedit = event->preeditString();
    if (!buffer_.hasMarkedText() && event->replacementLength() > 0) {
        const qsizetype at = buffer_.selection().location + event->replacementStart();
        setSelection({at, event->replacementLength()});
    }
    if (buffer_.hasMarkedText()) {
        if (!commit.isEmpty() || preedit.isEmpty()) buffer_.commitMarkedText(commit);
    } else if (!commit.isEmpty()) {
        buffer_.replace(buffer_.selection(), commit, EditOrigin::Typing);
    }
    if (!preedit.isEmpty()) buffer_.setMarkedText(preedit);
    coordinator_->setCurrentInput(InputKind::None);
    event->accept();
    update();
}

QVariant MarkdownTextView::inputMethodQuery(Qt::InputMethodQuery query) const {
    const Range sel = buffer_.selection();
    const Range paragraph = paragraphAt(sel.location);
    switch (query) {
        case Qt::ImEnabled:
            return buffer_.isEditable();
        case Qt::ImCursorRectangle: {
            QRectF r = caretRect(sel.location, buffer_.affinity());
            r.setWidth(kCaretWidth);
            return r.toAlignedRect();
        }
        case Qt::ImFont:
            return qFont(baseFont_);
        case Qt::ImCursorPosition:
            return int(sel.end() - paragraph.location);
        case Qt::ImAnchorPosition:
            return int(sel.location - paragraph.location);
        case Qt::ImSurroundingText:
            return buffer_.text().mid(paragraph.location, paragraph.length);
        case Qt::ImCurrentSelection:
            return buffer_.text().mid(sel.location, sel.length);
        case Qt::ImHints:
            return int(Qt::ImhMultiLine);
        default:
            return QWidget::inputMethodQuery(query);
    }
}

// ---- Edit actions ----

void MarkdownTextView::undo() {
    coordinator_->finishLoading();  // the history is of the whole text
    coordinator_->discardStaleUndoHistory();
    buffer_.undo();
}

void MarkdownTextView::redo() {
    coordinator_->finishLoading();  // the history is of the whole text
    coordinator_->discardStaleUndoHistory();
    buffer_.redo();
}

void MarkdownTextView::selectAll() {
    buffer_.setSelection({0, buffer_.length()});
    anchor_ = 0;
}

QMenu* MarkdownTextView::createContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MarkdownTextView.contextMenu"));
    QUndoStack* stack = buffer_.undoStack();
    const QString undoWhat = stack ? stack->undoText() : QString();
    const QString redoWhat = stack ? stack->redoText() : QString();
    QAction* undoAction = menu->addAction(undoWhat.isEmpty() ? tr("Undo") : tr("Undo %1").arg(undoWhat), this,
                                          &MarkdownTextView::undo);
    undoAction->setEnabled(stack && stack->canUndo() && buffer_.isEditable());
    QAction* redoAction = menu->addAction(redoWhat.isEmpty() ? tr("Redo") : tr("Redo %1").arg(redoWhat), this,
                                          &MarkdownTextView::redo);
    redoAction->setEnabled(stack && stack->canRedo() && buffer_.isEditable());
    menu->addSeparator();
    const bool hasSelection = buffer_.selection().length > 0;
    menu->addAction(tr("Cut"), this, &MarkdownTextView::cut)
        ->setEnabled(hasSelection && buffer_.isEditable());
    menu->addAction(tr("Copy"), this, &MarkdownTextView::copy)->setEnabled(hasSelection);
    menu->addAction(tr("Paste"), this, &MarkdownTextView::paste)
        ->setEnabled(buffer_.isEditable() && canPaste());
    menu->addSeparator();
    menu->addAction(tr("Select All"), this, &MarkdownTextView::selectAll);
    menu->addSeparator();
    QMenu* spelling = menu->addMenu(tr("Spelling and Grammar"));
    spelling->setObjectName(QStringLiteral("MarkdownTextView.spellingMenu"));
    auto addSwitch = [this, spelling](const QString& title, const char* name, bool on,
                                      void (MarkdownTextView::*toggle)()) {
        QAction* action = spelling->addAction(title, this, toggle);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        action->setChecked(on);
    };
    addSwitch(tr("Check Spelling While Typing"), "MarkdownTextView.checkSpelling",
              spelling_.continuousSpellChecking, &MarkdownTextView::toggleContinuousSpellChecking);
    addSwitch(tr("Check Grammar With Spelling"), "MarkdownTextView.checkGrammar", spelling_.grammarChecking,
              &MarkdownTextView::toggleGrammarChecking);
    addSwitch(tr("Correct Spelling Automatically"), "MarkdownTextView.correctSpelling",
              spelling_.automaticSpellingCorrection, &MarkdownTextView::toggleAutomaticSpellingCorrection);
    addSwitch(tr("Smart Quotes"), "MarkdownTextView.smartQuotes", spelling_.automaticQuoteSubstitution,
              &MarkdownTextView::toggleAutomaticQuoteSubstitution);
    return coordinator_->contextMenu(menu);
}

void MarkdownTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu();
    if (!menu) return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// ---- Mouse ----

std::optional<QString> MarkdownTextView::linkAt(qsizetype index) const {
    if (index < 0 || index >= buffer_.length()) return std::nullopt;
    const QString* link = attribute<QString>(buffer_.attributes().attributesAt(index), AttributeKey::Link);
    if (!link || link->isEmpty()) return std::nullopt;
    return *link;
}

bool MarkdownTextView::isOverLink(QPointF point, qsizetype index) const {
    if (!linkAt(index)) return false;
    const QRectF at = caretRect(index), after = caretRect(index + 1);
    if (point.y() < at.top() || point.y() > at.bottom() || point.x() < at.left()) return false;
    if (after.top() == at.top()) return point.x() <= after.left();
    // The last character of a line: about a character's width, or the line's end where the link wraps on.
    return linkAt(index + 1).has_value() || point.x() <= at.left() + 0.6 * lineHeight();
}

std::optional<std::pair<Range, bool>> MarkdownTextView::taskCheckbox(QPointF point) const {
    if (buffer_.length() == 0 || layout_->paragraphCount() == 0) return std::nullopt;
    const QPointF at = point - textOrigin();
    const double side = MarkdownASTStyler::taskCheckboxSide(baseFont_);
    // Only the paragraph under the pointer is laid out: this runs on every mouse move.
    const auto& p = layout_->paragraph(layout_->paragraphAt(layout_->hitTest(at)));
    const AttributeStore& store = buffer_.attributes();
    for (const AttributeRun& run : store.runs(p.range)) {
        const bool* checked = attribute<bool>(run.attributes, AttributeKey::TaskCheckbox);
        if (!checked) continue;
        // The whole box, even where another attribute splits its run.
        Range box = run.range;
        while (box.end() < store.length() && store.attributesAt(box.end()).count(AttributeKey::TaskCheckbox))
            ++box.length;
        // The box is drawn in the gap before its hidden source: 2 pt before it, one box wide.
        const QRectF start = layout_->caretRect(box.location);
        const QRectF area(start.left() - side - 2, start.top(), side, std::max(side, start.height()));
        if (area.contains(at)) return std::pair{box, *checked};
    }
    return std::nullopt;
}

bool MarkdownTextView::toggleTaskCheckboxAt(QPointF point) {
    const auto box = taskCheckbox(point);
    if (!box) return false;
    static const QRegularExpression pattern(QStringLiteral("^\\[[ xX]\\]$"));
    const QString source = buffer_.text().mid(box->first.location, box->first.length);
    if (!pattern.match(source).hasMatch()) return false;
    const QString replacement = box->second ? QStringLiteral("[ ]") : QStringLiteral("[x]");
    if (!buffer_.shouldChangeText(box->first, replacement)) return true;
    TextAttributes kept = buffer_.attributes().attributesAt(box->first.location);
    kept[AttributeKey::TaskCheckbox] = !box->second;
    const std::vector<AttributeRun> runs{{{0, replacement.size()}, kept}};
    buffer_.replaceCharacters(box->first, replacement, &runs);
    buffer_.didChangeText();
    coordinator_->restyle({paragraphAt(box->first.location)});
    return true;
}

bool MarkdownTextView::handleParagraphGapClick(QPointF point) {
    if (layout_->paragraphCount() == 0) return false;
    const QPointF at = point - textOrigin();
    // Only the paragraphs beside the point are laid out: a click must not lay out a long note whole.
    layout_->layOutBand(at.y() - 1, at.y() + 1);
    const std::size_t count = layout_->paragraphCount();
    const std::size_t i = layout_->paragraphAtHeight(at.y());
    if (i + 1 < count) (void)layout_->paragraph(i + 1);
    const auto& f = layout_->paragraph(i);
    const double lastBottom = f.top + (f.lineTops.empty() ? 0 : f.lineTops.back() + f.lineHeights.back());
    if (i + 1 >= count || at.y() <= lastBottom || at.y() >= layout_->placed(i + 1).top) return false;
    const auto& n = layout_->placed(i + 1);
    const double down = n.top - at.y(), up = at.y() - lastBottom;
    const auto& chosen = down < up ? n : f;
    const QTextLine line =
        down < up ? chosen.layout->lineAt(0) : chosen.layout->lineAt(chosen.layout->lineCount() - 1);
    if (!line.isValid()) return false;
    const qsizetype rel =
        std::clamp<qsizetype>(line.xToCursor(at.x()), line.textStart(), line.textStart() + line.textLength());
    setSelection({chosen.range.location + rel, 0});
    return true;
}

void MarkdownTextView::mousePressEvent(QMouseEvent* event) {
    if (holdsWhileLoading(event)) return;
    const QPointF point = event->position();
    if (event->button() == Qt::RightButton) {
        const qsizetype index = indexAt(point);
        const Range sel = buffer_.selection();
        if (index < sel.location || index > sel.end()) setSelection({index, 0});
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    coordinator_->setCurrentInput(InputKind::MouseDown);
    struct Reset {
        NativeTextViewCoordinator& c;
        ~Reset() { c.setCurrentInput(InputKind::None); }
    } reset{*coordinator_};
    preferredX_.reset();
    if (buffer_.isEditable() && toggleTaskCheckboxAt(point)) return;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool tripleClick = lastDoubleClick_ && event->timestamp() - *lastDoubleClick_ <
                                                     ulong(QApplication::doubleClickInterval());
    if (!shift && !tripleClick && handleParagraphGapClick(point)) return;

    const qsizetype index = indexAt(point);
    // The character under the pointer and where in it the click fell.
    qsizetype character = index;
    const QRectF caret = caretRect(index);
    if (point.x() < caret.left() && index > 0) character = index - 1;
    pressIndex_ = character;
    pressLink_ = pressedLink(character);
    {
        const double left = caretRect(character).left(), right = caretRect(character + 1).left();
        pressFraction_ = right > left ? std::clamp((point.x() - left) / (right - left), 0.0, 1.0) : 0.5;
    }
    pressed_ = true;
    pressPoint_ = point;
    lastMousePoint_ = point;
    selectionBeforePress_ = buffer_.selection();
    const Range sel = buffer_.selection();
    if (!shift && !tripleClick && sel.length > 0 && index >= sel.location && index <= sel.end()) {
        maybeDragSelection_ = true;  // a drag moves the selection; a click places the caret on release
        return;
    }
    maybeDragSelection_ = false;
    if (tripleClick) {
        granularity_ = Granularity::Paragraph;
        granularAnchor_ = paragraphAt(index);
        buffer_.setSelection(granularAnchor_);
        lastDoubleClick_.reset();
    } else if (shift) {
        granularity_ = Granularity::Character;
        moveTo(index, true);
    } else {
        granularity_ = Granularity::Character;
        granularAnchor_ = {index, 0};
        moveTo(index, false);
    }
    autoScroll_.start(
        int(std::lround(1000 /
                        std::max(coordinator_->configuration().markdown.dragSelection.ticksPerSecond, 1.0))),
        this);
}

void MarkdownTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (holdsWhileLoading(event)) return;
    if (event->button() != Qt::LeftButton) return;
    lastDoubleClick_ = event->timestamp();
    const qsizetype index = indexAt(event->position());
    granularity_ = Granularity::Word;
    granularAnchor_ = wordAt(index);
    buffer_.setSelection(granularAnchor_);
    anchor_ = granularAnchor_.location;
    pressed_ = true;
    maybeDragSelection_ = false;
    pressLink_.reset();
    pressPoint_ = event->position();
}

void MarkdownTextView::extendGranularSelection(qsizetype index) {
    const Range unit = granularRange(index);
    const qsizetype a = std::min(granularAnchor_.location, unit.location);
    const qsizetype b = std::max(granularAnchor_.end(), unit.end());
    if (granularity_ == Granularity::Character) return moveTo(index, true);
    buffer_.setSelection({a, b - a});
}

void MarkdownTextView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() != Qt::NoButton && holdsWhileLoading(event)) return;
    const QPointF point = event->position();
    if (!pressed_) {
        // Pointer cursors: the arrow over task boxes and host-excluded areas, a hand over links when
        // read-only.
        if (isCursorExcluded && isCursorExcluded(point)) {
            if (buffer_.isEditable()) setCursor(Qt::ArrowCursor);
            return;
        }
        if (buffer_.isEditable() && taskCheckbox(point)) return setCursor(Qt::ArrowCursor);
        qsizetype index = indexAt(point);
        if (point.x() < caretRect(index).left() && index > 0) --index;
        // Link text shows the pointing hand, editable or not (a click follows it).
        if (isOverLink(point, index)) return setCursor(Qt::PointingHandCursor);
        if (!buffer_.isEditable()) return setCursor(Qt::ArrowCursor);
        // A coloured span shows an I-beam in its own ink, when the configuration asks for it.
        if (coordinator_->configuration().cursorFollowsSpanInk) {
            if (index < buffer_.length()) {
                const TextAttributes& a = buffer_.attributes().attributesAt(index);
                const Color* ink = attribute<Color>(a, AttributeKey::ForegroundColor);
                const Color* halo = attribute<Color>(a, AttributeKey::BackgroundColor);
                const QColor body = qColor(coordinator_->configuration().markdown.theme.bodyText, palette());
                if (ink && halo && qColor(*ink, palette()).rgba() != body.rgba()) {
                    if (const auto inked =
                            InvertedIBeamCursor::cursor(qColor(*ink, palette()), qColor(*halo, palette())))
                        return setCursor(*inked);
                }
            }
        }
        return setCursor(Qt::IBeamCursor);
    }
    lastMousePoint_ = point;
    if (maybeDragSelection_) {
        if ((point - pressPoint_).manhattanLength() < QApplication::startDragDistance()) return;
        maybeDragSelection_ = false;
        pressed_ = false;
        autoScroll_.stop();
        startSelectionDrag();
        return;
    }
    coordinator_->setCurrentInput(InputKind::MouseDragged);
    extendGranularSelection(indexAt(point));
    coordinator_->setCurrentInput(InputKind::None);
}

void MarkdownTextView::mouseReleaseEvent(QMouseEvent* event) {
    if (holdsWhileLoading(event)) return;
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    autoScroll_.stop();
    coordinator_->setCurrentInput(InputKind::MouseUp);
    const QPointF point = event->position();
    if (maybeDragSelection_) {
        maybeDragSelection_ = false;
        moveTo(indexAt(point), false);
    }
    const double moved = std::hypot(point.x() - pressPoint_.x(), point.y() - pressPoint_.y());
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (pressLink_ && granularity_ == Granularity::Character && plain && moved < 2 &&
        buffer_.selection().length == 0 && buffer_.length() > 0) {
        if (!handleLinkClick(*pressLink_, pressIndex_, pressFraction_)) followWebLink(pressLink_->target);
    }
    pressLink_.reset();
    didChangeSelection(buffer_);  // the restyle a drag held back runs now
    coordinator_->setCurrentInput(InputKind::None);
}

std::optional<MarkdownTextView::PressedLink> MarkdownTextView::pressedLink(qsizetype index) const {
    const auto target = linkAt(index);
    if (!target) return std::nullopt;
    PressedLink out;
    out.target = *target;
    out.run = {index, 1};
    while (out.run.location > 0 && linkAt(out.run.location - 1) == target)
        --out.run.location, ++out.run.length;
    while (out.run.end() < buffer_.length() && linkAt(out.run.end()) == target) ++out.run.length;
    std::optional<MarkdownTokenKind::Tag> kind;
    if (const auto parsed = coordinator_->parsedDocument(buffer_.text(), std::nullopt)) {
        const auto near = parsed->tokensNear(index, index);
        for (const MarkdownToken& t : near->tokens) {
            const bool link =
                t.kind.tag == MarkdownTokenKind::Tag::Link || t.kind.tag == MarkdownTokenKind::Tag::WikiLink;
            if (link && t.range.location <= index && index < t.range.end()) {
                out.token = t.range;
                kind = t.kind.tag;
                break;
            }
        }
    }
    // A wiki link names a node: by the id its characters carry, else by the target of a wiki-link token.
    const AttributeStore& store = buffer_.attributes();
    const auto idAt = [&store](qsizetype at) -> std::optional<QString> {
        if (at < 0 || at >= store.length()) return std::nullopt;
        const QString* id = attribute<QString>(store.attributesAt(at), AttributeKey::WikiLinkID);
        return id ? std::optional(*id) : std::nullopt;
    };
    if (idAt(index) || kind == MarkdownTokenKind::Tag::WikiLink)
        out.wikiID = WikiLinkService::resolveIdentifier(QVariant(*target), idAt, index);
    return out;
}

bool MarkdownTextView::handleLinkClick(const PressedLink& link, qsizetype index, double fraction) {
    if (buffer_.isEditable() && link.run.length > 2) {
        // A click on the outer part of a link's first or last character edits beside the link.
        if (index == link.run.location && fraction <= 0.3) {
            setSelection({link.token ? link.token->location : index, 0});
            return true;
        }
        if (index == link.run.end() - 1 && fraction >= 0.7) {
            setSelection({link.token ? link.token->end() : link.run.end(), 0});
            return true;
        }
    }
    if (!link.wikiID) return false;
    buffer_.setSelection(selectionBeforePress_);
    coordinator_->isWikiLinkActive = false;
    if (coordinator_->onWikiLinkActiveChange) coordinator_->onWikiLinkActiveChange(false);
    QPointer<MarkdownTextView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, id = *link.wikiID] {
            if (self && self->onLinkClick) self->onLinkClick(id);
        },
        Qt::QueuedConnection);
    return true;
}

void MarkdownTextView::followWebLink(const QString& link) {
    // Note text comes from other people: only web and mail links leave the editor.
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || !(scheme == u"http" || scheme == u"https" || scheme == u"mailto")) return;
    buffer_.setSelection(selectionBeforePress_);
    if (openUrl) openUrl(url);
}

void MarkdownTextView::autoScrollTick() {
    QScrollArea* area = enclosingScrollArea();
    if (!pressed_ || !area) return;
    const DragSelectionPolicy& drag = coordinator_->configuration().markdown.dragSelection;
    const QPointF delta = lastMousePoint_ - pressPoint_;
    if (std::max(std::abs(delta.x()), std::abs(delta.y())) <= drag.movementThreshold) return;
    const QPoint inViewport = mapTo(area->viewport(), lastMousePoint_.toPoint());
    const int h = area->viewport()->height();
    int direction = 0;
    if (inViewport.y() >= h - drag.edgeTriggerDistance) direction = 1;
    if (inViewport.y() <= drag.edgeTriggerDistance) direction = -1;
    if (direction == 0) return;
    QScrollBar* bar = area->verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + direction * int(std::lround(drag.scrollStepPerTick)));
    lastMousePoint_.ry() += bar->value() - before;  // the pointer stays, the text moves under it
    coordinator_->setCurrentInput(InputKind::Periodic);
    extendGranularSelection(indexAt(lastMousePoint_));
    coordinator_->setCurrentInput(InputKind::None);
}

// ---- Spelling ----

void MarkdownTextView::toggleContinuousSpellChecking() {
    SpellingServices services = spelling_;
    services.continuousSpellChecking = !services.continuousSpellChecking;
    applySpellingSwitches(services);
    coordinator_->captureSpellingPreferences(spelling_);
}

void MarkdownTextView::toggleGrammarChecking() {
    SpellingServices services = spelling_;
    services.grammarChecking = !services.grammarChecking;
    applySpellingSwitches(services);
    coordinator_->captureSpellingPreferences(spelling_);
}

void MarkdownTextView::toggleAutomaticSpellingCorrection() {
    SpellingServices services = spelling_;
    services.automaticSpellingCorrection = !services.automaticSpellingCorrection;
    applySpellingSwitches(services);
    coordinator_->captureSpellingPreferences(spelling_);
}

void MarkdownTextView::toggleAutomaticQuoteSubstitution() {
    SpellingServices services = spelling_;
    services.automaticQuoteSubstitution = !services.automaticQuoteSubstitution;
    applySpellingSwitches(services);
    coordinator_->captureSpellingPreferences(spelling_);
}

void MarkdownTextView::scheduleSpelling() {
    if (speller_ && spellChecking_) spellingIdle_.start(250, this);
}

void MarkdownTextView::runSpellingPass() {
    if (!speller_ || !spellChecking_) return;
    const QRectF visible = QRectF(visibleRegion().boundingRect()).translated(-textOrigin());
    std::vector<Range> found;
    std::vector<Range> checked;
    // The shown paragraphs only, the first found by halving.
    const double visibleTop = visible.top();
    if (!visible.isEmpty()) layout_->layOutBand(visible.top(), visible.bottom());
    std::size_t i = visible.isEmpty() ? 0 : layout_->partitionPoint([visibleTop](double top, const auto& p) {
        return top + p.height < visibleTop;
    });
    for (const std::size_t count = layout_->paragraphCount(); i < count; ++i) {
        const auto& p = layout_->placed(i);
        if (!visible.isEmpty() && p.top > visible.bottom()) break;
        checked.push_back(p.range);
        for (Range r : speller_->misspellings(buffer_.text(), p.range, buffer_.attributes()))
            found.push_back(r);
    }
    // Marks outside the checked paragraphs stay until those are seen again.
    for (Range r : misspellings_) {
        const bool inChecked = std::any_of(checked.begin(), checked.end(), [&](Range c) {
            return r.location >= c.location && r.end() <= c.end();
        });
        if (!inChecked) found.push_back(r);
    }
    std::sort(found.begin(), found.end(), [](Range a, Range b) { return a.location < b.location; });
    misspellings_ = std::move(found);
    update();
}

void MarkdownTextView::checkSpellingNow() {
    if (!speller_) return;
    misspellings_.clear();
    for (const auto& p : layout_->placedParagraphs())
        for (Range r : speller_->misspellings(buffer_.text(), p.range, buffer_.attributes()))
            misspellings_.push_back(r);
    update();
}

}  // namespace tessaline
