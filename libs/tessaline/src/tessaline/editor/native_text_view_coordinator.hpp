// The coordinator behind the editor's text view: it owns every editing rule. After each change of the text
// buffer it computes the stored form, re-parses incrementally and restyles the paragraphs the change can
// have touched; after each caret move it restyles the constructs that turn raw or rendered. It carries the
// typing rules, the formatting commands, find and replace, the bus requests, document loads and the undo
// history per document. It sees commands, not key events: the view maps keys to command names and says
// which kind of input each change or caret move came from.
#pragma once

#include "tessaline/directive_registry.hpp"
#include "tessaline/document_parse_state.hpp"
#include "tessaline/editor/editor_bus.hpp"
#include "tessaline/editor/text_buffer.hpp"
#include "tessaline/render/editor_configuration.hpp"
#include "tessaline/wiki_links.hpp"

#include <QDateTime>
#include <QFuture>
#include <QMenu>
#include <QObject>
#include <QRectF>
#include <QUndoStack>
#include <QUuid>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tessaline {

// What the coordinator asks of the view and its layout; every answer has a harmless default.
class EditorView {
  public:
    virtual ~EditorView() = default;
    virtual bool isInWindow() const { return true; }
    virtual void setInsertionPointColor(const Color&) {}
    struct SpellingServices {
        bool continuousSpellChecking = true;
        bool grammarChecking = true;
        bool automaticSpellingCorrection = true;
        bool automaticQuoteSubstitution = true;
        bool automaticDashSubstitution = false;
        friend bool operator==(const SpellingServices&, const SpellingServices&) = default;
    };
    virtual void setSpellingServices(const SpellingServices&) {}
    // The range's rectangle relative to the visible area, when it is laid out.
    virtual std::optional<QRectF> viewportRect(Range) const { return std::nullopt; }
    virtual void scrollRangeToVisible(Range) {}
    // Scrolls a find match outside the visible band so that its line stands a fifth of the visible
    // height below the top; false when the view has nothing to scroll in.
    virtual bool scrollFindMatchIntoView(Range) { return false; }
    // The first visible line (a position on it and how far the visible top lies below its top), to keep
    // that line still while the text above it changes height.
    struct ScrollAnchor {
        qsizetype location = 0;
        double offset = 0;
    };
    virtual std::optional<ScrollAnchor> scrollAnchor() const { return std::nullopt; }
    virtual void restoreScrollAnchor(const ScrollAnchor&) {}
    // The attributes of these ranges were restyled (same text).
    virtual void restyled(const std::vector<Range>&) {}
    // A slice of a document being loaded was appended to the text.
    virtual void textAppended(Range) {}
    virtual void requestWideTableOverlayUpdate() {}
    virtual void updateContentHeight() {}
    // The width of the text column, which pictures and tables fit; nothing when the view has none.
    virtual std::optional<double> textColumnWidth() const { return std::nullopt; }
};

struct EditorConfiguration {
    MarkdownEditorConfiguration markdown;
    EditorBusNames bus;
    bool rawSourceMode = false;
    bool cursorFollowsSpanInk = false;
    // The syntax highlighter's appearance notification, observed on the bus.
    std::optional<QString> appearanceDidChangeNotification;
    // The directives whose completion the editor offers (their registry is `markdown.directives`).
    std::vector<DirectivePtr> directives;
    // The host's name for a node id; without it the wiki-link resolver names ids.
    std::function<std::optional<QString>(const QString& id)> nameForID;
};

struct MarkdownTextMutation {
    Range range;
    QString replacement;
    friend bool operator==(const MarkdownTextMutation&, const MarkdownTextMutation&) = default;
};

using IndexedToken = std::pair<std::size_t, MarkdownToken>;

// The parse of the editor's text as the coordinator reads it: the blocks and tokens shared with the parse
// state, read by stretch, so that what a keystroke or a caret move reads costs the blocks around it and not
// the document. Token indices count in the whole token list. The whole lists are built on first use, for
// the readers of the whole document (loads, table and picture refreshes); read on the editor's thread only.
class ParsedDocument {
  public:
    ParsedDocument(std::shared_ptr<const ParsedMarkdown> parse, std::uint64_t version)
        : version(version), parse_(std::move(parse)) {}

    const std::uint64_t version = 0;
    const std::shared_ptr<const ParsedMarkdown>& parse() const { return parse_; }

    std::size_t tokenCount() const { return parse_->tokenCount(); }
    MarkdownToken token(std::size_t index) const { return parse_->token(index); }

    // A run of consecutive tokens: the index of the first and the tokens, in text order.
    struct TokenRun {
        std::size_t first = 0;
        std::vector<MarkdownToken> tokens;
        std::vector<IndexedToken> of(MarkdownTokenKind::Tag tag) const;
    };
    // Every token that can meet [from, to] (inclusive at both ends): the tokens of the blocks meeting it and
    // of one block on either side. A token never leaves its block, so this holds all of them. The last run
    // is kept: the caret's rules ask for the same blocks many times in one change.
    std::shared_ptr<const TokenRun> tokensNear(qsizetype from, qsizetype to) const;
    // The blocks meeting [from, to] and one on either side, with the index of the first.
    std::pair<std::size_t, std::vector<Block>> blocksNear(qsizetype from, qsizetype to) const;

    // ---- The whole document ----
    const std::vector<MarkdownToken>& tokens() const;
    const std::vector<Block>& blocks() const;
    struct Classified {
        std::vector<IndexedToken> inlineLatex, blockLatex, imageEmbed, imageLink, table, codeBlock;
    };
    const Classified& classified() const;

  private:
    std::shared_ptr<const ParsedMarkdown> parse_;
    mutable std::optional<std::vector<MarkdownToken>> tokens_;
    mutable std::optional<std::vector<Block>> blocks_;
    mutable std::optional<Classified> classified_;
    mutable std::pair<std::size_t, std::size_t> lastSpan_;
    mutable std::shared_ptr<const TokenRun> lastRun_;
};

struct WikiLinkSelection {
    Range displayRange;
    std::optional<Range> storageRange;
    QString placeholder;
    friend bool operator==(const WikiLinkSelection&, const WikiLinkSelection&) = default;
};

struct InlineSelectionState {
    enum class Kind { WikiLink, ImageEmbed };
    Kind kind = Kind::WikiLink;
    WikiLinkSelection selection;
    friend bool operator==(const InlineSelectionState&, const InlineSelectionState&) = default;
};

struct InlineReplacementRequest {
    QUuid id;
    QString documentId;
    WikiLinkSelection selection;
    QString storageFragment;
    bool isImageEmbedMode = false;
};

enum class InlinePreviewKey { MoveUp, MoveDown, Confirm, ConfirmAndOpen, Cancel };

// The kind of Writing Tools session, decided from its first edit.
enum class WTMode { Unknown, Proofread, Rewrite };

class NativeTextViewCoordinator : public TextBufferDelegate {
  public:
    struct InlineTokenContext {
        enum class Kind { WikiLink, ImageEmbed };
        Kind kind;
        MarkdownToken token;
    };

    NativeTextViewCoordinator(TextBuffer& buffer, EditorView* view, QString fontName, double fontSize);
    ~NativeTextViewCoordinator() override;
    // A new base font restyles the whole text; the text, selection and undo history stay.
    void setBaseFont(QString fontName, double fontSize);

    // ---- Configuration and host ----
    void apply(const EditorConfiguration& configuration);
    const EditorConfiguration& configuration() const { return configuration_; }
    // The view's own mode (set by its host apart from the rest of the configuration).
    void setHeightBehavior(HeightBehavior behavior);
    std::optional<QString> nameForID(const QString& id) const;
    const ExtensionRegistry& extensionRegistry() const { return registry_; }
    TextBuffer& buffer() { return buffer_; }
    std::optional<QString> documentId;
    std::function<void(const MarkdownTextMutation&)> onTextMutation;
    std::function<void(const std::optional<InlineSelectionState>&)> onInlineSelectionChange;
    std::function<void(const QRectF&)> onCaretRectChange;
    std::function<bool(InlinePreviewKey)> onInlinePreviewKey;
    // The host's text binding: every write of the stored text. The writes are queued behind the edit that
    // made them; `handOverTextBindingWrites` makes the queued ones now, in order (a quit's last look).
    std::function<void(const QString&)> onTextBindingWrite;
    void handOverTextBindingWrites();
    std::function<void(bool)> onWikiLinkActiveChange;
    bool isWikiLinkActive = false;
    bool isImageEmbedActive = false;
    bool isDirectiveCompletionActive = false;
    std::function<void(const std::optional<DirectiveCompletionContext>&)> onDirectiveCompletion;
    std::function<QMenu*(QMenu*, Range)> onBuildContextMenu;
    std::optional<QUuid> lastAppliedDirectiveCompletionID;

    // What the view was handling, for the next change or caret move.
    void setCurrentInput(InputKind kind) { currentInput_ = kind; }

    // ---- Buffer delegate ----
    bool shouldChangeText(TextBuffer& buffer, Range range,
                          const std::optional<QString>& replacement) override;
    void didChangeText(TextBuffer& buffer) override;
    Range willChangeSelection(TextBuffer& buffer, Range from, Range proposed) override;
    void didChangeSelection(TextBuffer& buffer) override;
    QUndoStack* undoStack(TextBuffer& buffer) override;

    // A command of the view ("insertNewline", "insertBacktab", "deleteBackward", "moveLeft", …); true when
    // handled here and the view must not perform it.
    bool doCommand(const QString& command);

    // ---- Parse and restyle ----
    std::shared_ptr<const ParsedDocument> parsedDocument(const QString& text, std::optional<TextEdit> edit);
    std::set<std::size_t> activeTokens(const ParsedDocument& parsed, Range selection);
    // What a parse made on another thread starts from: the text as it stands, its parse and the registry
    // to parse with, taken here.
    struct ParseBase {
        QString text;
        std::shared_ptr<const ParsedMarkdown> parse;
        ExtensionRegistry registry;
    };
    ParseBase parseBase();
    // The next change that makes exactly the prepared edit takes its parse instead of parsing.
    void offerParse(PreparedParse prepared) { parseState_.offer(std::move(prepared)); }
    void restyle(const std::vector<Range>& scope);
    void restyle(const std::vector<Range>& scope, const ParsedDocument& parsed);
    // Loads a document's stored text with its whole look built in one piece.
    void rebuildDocument(const QString& storageText, bool invalidatesLayout, std::optional<Range> selection);
    // Restyles the tables whose picture the column's width changes; answers the wide tables' anchor runs.
    std::vector<Range> refreshTables();
    // Restyles the paragraphs of the pictures whose size follows the column (images, display formulas).
    void refreshColumnPictures();
    void applyInlineReplacement(const InlineReplacementRequest& request);
    const std::set<std::size_t>& activeTokenIndices() const { return activeTokenIndices_; }
    std::uint64_t parseGeneration() const { return parseGeneration_; }
    // The scope of the last styling pass (for tests and the view's relayout).
    const std::vector<Range>& lastRestyleScope() const { return lastScope_; }
    std::size_t restyleCount() const { return restyleCount_; }
    // The characters every restyle so far has styled, summed (a whole-text pass counts the whole text).
    qsizetype styledCharacterCount() const { return styledCharacters_; }
    // A change whose styling spans more than this many units (a long paste, an undo of one) styles the
    // blocks around the caret at once and leaves the rest to styleDeferredFor(); until then that text keeps
    // the look it was inserted with.
    qsizetype deferredStylingUnits = 128 * 1024;
    bool hasDeferredStyling() const { return !deferredStyling_.empty(); }
    // A styling of a long change that still spans more than this many units once cut at blocks (one long
    // paragraph) has its runs made at once and applied a slice at a time: the stretch around the caret now,
    // the rest waiting as deferred styling does, while the text, the caret and the column stand.
    qsizetype longParagraphUnits = 256 * 1024;
    // The text whose styling waits, in ascending order.
    const std::vector<Range>& deferredStyling() const { return deferredStyling_; }
    // The range waits for deferred styling as a whole.
    bool awaitsStyling(Range range) const;
    // Styles waiting blocks, those nearest the caret first, for about `budgetMs`; whether some remain.
    bool styleDeferredFor(int budgetMs);
    // While the view hears of text the deferred styling styled (which it may lay out later).
    bool isStylingDeferred() const { return stylingDeferred_; }
    // A document longer than this is parsed on a worker when it loads: the view shows its text at once and
    // the whole text waits as deferred styling until the parse is taken. Whatever needs the parse before it
    // is done waits for it.
    qsizetype backgroundParseUnits = 512 * 1024;
    bool awaitsBackgroundParse() const { return backgroundParse_.has_value(); }
    // Takes the worker's parse once the whole text is in and the parse is done, without waiting for it;
    // whether it took one.
    bool takeFinishedBackgroundParse();
    // Such a document is also handed to the text in slices of about this many units: the first as it loads,
    // then one each time the view asks, so that no turn of the event loop reads the whole text. Until the
    // last one is in, the text takes typed letters alone (typeIntoLoad()); the stored form and its write
    // follow the edits once the whole text is in.
    qsizetype loadSliceUnits = 512 * 1024;
    bool isLoadingSlices() const { return sliceLoad_.has_value(); }
    // Appends the next slice (the view hears of it) after whatever was typed; the range it added.
    Range loadNextSlice();
    // Appends every slice left and takes the selection the load was given: the person acts on the text now.
    void finishLoading();
    // A letter is about to be typed while slices are still to come: the slices up to the selection the load
    // was given come in now (none when the text holds it), the selection is taken, and the text takes the
    // letter where it is; the rest keeps coming in slices after it.
    void typeIntoLoad();
    // The units of the note still to come in slices.
    qsizetype unitsToCome() const { return sliceLoad_ ? sliceLoad_->display.size() - sliceLoad_->next : 0; }
    // Whether the text was edited since the load began and before its last slice.
    bool editedDuringLoad() const { return sliceLoad_ && sliceLoad_->edited; }
    // Whether the text is editable, or will be once the note being handed over is in; setting it during
    // the load takes effect when the last slice is in.
    bool isEditable() const { return sliceLoad_ ? sliceLoad_->editable : buffer_.isEditable(); }
    void setEditable(bool editable) {
        if (sliceLoad_) sliceLoad_->editable = editable;
        if (!sliceLoad_ || sliceLoad_->typing) buffer_.setEditable(editable);
    }

    // ---- Formatting commands ----
    void applyHeading(int level);
    void applyLinePrefix(const QString& prefix);
    void toggleBold();
    void toggleItalic();
    void toggleHighlight();
    void toggleStrikethrough();
    void toggleInlineCode();
    void toggleBlockquote();
    void insertLink(const QString& url);
    void insertImage(const QString& url);
    void insertCodeBlock();
    void insertHorizontalRule();
    std::optional<MarkdownToken> enclosingBoldToken(Range selection);
    std::optional<MarkdownToken> enclosingItalicToken(Range selection);
    std::optional<MarkdownToken> enclosingHighlightToken(Range selection);
    static std::optional<Range> wordRange(qsizetype location, const QString& text);

    // ---- Find and replace ----
    static std::vector<Range> findMatches(const QString& query, const QString& text);
    void showFindMatches(const std::vector<Range>& matches, qsizetype currentIndex);
    void clearFindHighlights();
    // The host's clear request: the paint goes and the first visible line stays where it was.
    void clearFindHighlightsKeepingScroll();
    void handleFindQuery(const QVariantMap& userInfo);
    void handleFindScrollToRange(const QVariantMap& userInfo);
    void handleReplaceCurrent(const QVariantMap& userInfo);
    void handleReplaceAll(const QVariantMap& userInfo);
    void restyleForAppearanceChange(const void* object);

    // ---- Context menu and directive completion ----
    // The menu to show: the proposed one without its "Font" item, rebuilt by the host when it asks.
    QMenu* contextMenu(QMenu* proposed);
    void updateDirectiveCompletion(const ParsedDocument& parsed, bool fromKeyDown, bool inlineContextActive);
    void publishDirectiveCompletion(const std::optional<DirectiveCompletionContext>& context);
    void insertDirectiveCompletion(const DirectiveCompletionRequest& request);

    // ---- Caret context ----
    Color caretColor(qsizetype caret, const ParsedDocument& parsed,
                     const std::set<std::size_t>& active) const;
    std::optional<InlineTokenContext> inlineTokenContext(qsizetype caret, const ParsedDocument& parsed) const;
    std::optional<IndexedToken> imageEmbedAtCaret(qsizetype caret, const ParsedDocument& parsed) const;
    static Range tokenSpan(const MarkdownToken& token);
    void updateActiveImageEmbed(const ParsedDocument& parsed, qsizetype caret);
    bool rangeTouchesLinkLikeToken(Range range);
    // The rectangle of the image embed or wiki link being edited (the selection's without one), in the
    // visible area, for the host's popover.
    std::optional<QRectF> inlineCaretRect();
    // Tells `onCaretRectChange` on the next turn while a wiki link or an image embed is being edited; the
    // host calls it when the visible area scrolls.
    void reportInlineCaretRect();

    // ---- Heading margin markers ----
    std::optional<Range> headingMarginMarkerRange(qsizetype location) const;
    void noteSelectionCommand(const QString& command);
    bool handleHeadingMarkerCommand(const QString& command);

    // ---- Link names ----
    std::optional<qsizetype> updateLinkName(const MarkdownToken& token, qsizetype caretLocation);
    std::optional<QString> wikiLinkID(Range displayRange) const;
    std::optional<Range> wikiLinkStorageRange(Range displayRange) const;
    std::optional<Range> wikiLinkStorageRangeContaining(qsizetype location) const;

    // ---- Undo per document ----
    static inline const QString kDefaultDocumentKey = QStringLiteral("__default__");
    static constexpr std::size_t kUndoHistoryLimit = 10;
    QString documentKey() const { return documentId.value_or(kDefaultDocumentKey); }
    void touchUndoRecency(const QString& key);
    void recordUndoBaseline(const std::optional<QString>& id, const QString& text);
    void discardStaleUndoHistory();
    void rememberLeftSelection(const QString& id, Range range, const QString& text);
    std::optional<Range> takeLeftSelection(const QString& id, const QString& text);
    bool hasUndoHistory(const QString& key) const { return undoStacks_.count(key) > 0; }
    const std::deque<QString>& undoRecency() const { return undoRecency_; }

    // ---- Focus, spelling choices, scroll restore ----
    // The host's focus flag; several reports within one turn of the event loop reach it as the last one.
    struct FocusBinding {
        std::function<bool()> get;
        std::function<void(bool)> set;
    };
    std::optional<FocusBinding> isFocused;
    void reportFocus(bool focused);
    // Whether the caret shows: the constructs around it show their source only while it does (the view
    // has the keyboard focus); elsewhere, and in a view that never had it, they stay rendered. A change
    // restyles the constructs that turn raw or rendered. True until the view says otherwise.
    void setCaretShown(bool shown);
    bool isCaretShown() const { return caretShown_; }
    // The user changed a spelling setting: it becomes the choice given back outside code and links.
    void captureSpellingPreferences(const EditorView::SpellingServices& current);
    // The preferences a configuration brings, not reported back.
    void setSpellingPreferences(const EditorView::SpellingServices& preferences) {
        userSpelling_ = preferences;
        cachedSpellingDisabled_.reset();
    }
    std::function<void(const EditorView::SpellingServices&)> onSpellCheckingPolicyChanged;
    std::optional<QString> pendingScrollRestoreDocumentId;
    int pendingScrollRestoreAttempts = 0;
    std::optional<QDateTime> pendingScrollRestoreDeadline;
    void scheduleScrollRestore(const QString& id);
    void expireScrollRestoreIfNeeded(const QDateTime& now);

    // ---- Stored form ----
    // The text last written to the host (or loaded), and the stored form of the text as it stands.
    QString lastSyncedText() const { return textOf(synced_); }
    QString lastComputedStorage() const { return textOf(stored_); }

  private:
    struct BacktickWindow {
        qsizetype location, oldLength, oldCount;
    };
    struct ActiveMemo {
        std::uint64_t version;
        Range selection;
        bool suppressed;
        std::set<std::size_t> result;
    };

    const QString& text() const { return buffer_.text(); }
    bool rawSource() const { return configuration_.rawSourceMode; }
    // The styling reads the caret and the selection: an editable text whose caret shows.
    bool revealsAtCaret() const { return caretShown_ && buffer_.isEditable(); }
    std::vector<Range> caretMoveScope(const ParsedDocument& parsed, Range selection) const;
    std::vector<Range> paragraphScopes(const std::vector<Range>& scope) const;
    // The part of a change's scope styled now: all of it when small, else the blocks around the caret;
    // the rest joins the deferred styling. `deferred` tells which.
    std::vector<Range> deferDistantStyling(const std::vector<Range>& scope, const ParsedDocument& parsed,
                                           qsizetype caret, bool& deferred);
    // The deferred styling follows an edit of the text; styled ranges leave it.
    void moveDeferredStyling(Range changed, qsizetype delta);
    void removeFromDeferredStyling(const std::vector<Range>& styled);
    // Styles the scope; `tellView` tells the view what was restyled. With `first`, a scope longer than
    // longParagraphUnits is styled over `first` now and waits elsewhere for the slices (pendingRuns_).
    void applyStylesOver(const std::vector<Range>& scope, const ParsedDocument& parsed, bool tellView = true,
                         std::optional<Range> first = std::nullopt);
    // Runs made for a long stretch of deferred styling, applied a slice at a time while what they were made
    // from stands: the text, the selection, whether it shows, and the column width.
    struct PendingRuns {
        std::uint64_t changeSerial = 0;
        Range selection;
        bool revealed = false;
        std::optional<double> width;
        TextAttributes base;
        std::vector<AttributeRun> runs;
        std::vector<Range> waiting;  // ascending, disjoint, all deferred
    };
    std::optional<PendingRuns> pendingRuns_;
    bool pendingRunsHold() const;
    // Applies the pending runs over a part of their waiting text of about `units` facing the caret; the
    // range styled.
    Range applyPendingRuns(qsizetype caret, qsizetype units);
    // The table styled over `paragraph` shows a picture it would show again in a column this wide.
    bool tableShownAlike(Range paragraph, double available) const;
    // A table meets or touches `range`.
    bool tableMeets(const ParsedDocument& parsed, Range range) const;
    // The paragraphs of the wide tables from `from` on whose stored names no longer count their likes above.
    std::vector<Range> renamedTables(const ParsedDocument& parsed, qsizetype from) const;
    std::pair<qsizetype, qsizetype> backtickCensus(std::optional<Range> edited,
                                                   std::optional<qsizetype> delta, int editCount);
    std::vector<Range> paragraphRanges(qsizetype location, qsizetype length) const;
    // The paragraph holding `r` in `t`, as MarkdownASTStyler::paragraphRange finds it; for the buffer's text,
    // from the lines looked up lately (moved along by the edits since) when one holds it.
    Range paragraphAt(const QString& t, Range r) const;
    // The cached lines moved along by the one edit of `replaced` (old text) to `replacement`.
    void moveCachedLines(Range replaced, const QString& replacement);
    std::vector<Range> activeTokenParagraphRanges(const ParsedDocument& parsed,
                                                  const std::set<std::size_t>& active,
                                                  const std::set<std::size_t>& previous) const;
    std::vector<Range> inlineBlockParagraphRanges(const ParsedDocument& parsed, Range range) const;
    bool editTouchesExtensionFence(qsizetype location, qsizetype length) const;
    std::optional<Range> orderedListWidening(const ParsedDocument& parsed,
                                             const std::vector<Range>& around) const;
    void applySpellingSuppression(const ParsedDocument& parsed, qsizetype caret);
    // A text of the exchange with the host: a string of its own, or the buffer's text as it stood at a
    // revision. The buffer's text is held by its revision, never as a string: a string sharing it would
    // make the buffer copy the whole text at its next change.
    struct HeldText {
        std::optional<QString> own;
        std::uint64_t revision = 0;
    };
    HeldText heldBufferText() const { return {std::nullopt, buffer_.revision()}; }
    QString textOf(const HeldText& held) const;
    bool sameText(const HeldText& a, const HeldText& b) const;
    // Tells the buffer the oldest revision still held, so that it keeps the edits since.
    void keepHeldRevisions();
    void queueTextBindingWrite(const HeldText& text);
    void deliverTextBindingWrite(std::uint64_t serial);
    void postSelectionState();
    bool outdentListLine();
    // The indentation and marker of the nested list item whose line holds `location`, from the line's start
    // to the item's text; nothing on other lines. Its tabs may be drawn narrower than a pixel each.
    std::optional<Range> nestedItemLead(qsizetype location);
    bool listMarkerChanged(Range range, const std::optional<QString>& replacement) const;
    bool selectionTouchesTaskItems(std::optional<Range> range) const;
    void publishInlineSelection(const std::optional<InlineSelectionState>& state, bool imageEmbedActive);
    void registerBusObservers();

    // Commands' two ways of writing.
    bool attributedReplace(Range range, const QString& newText, Range keptOld, qsizetype keptOffset);
    bool plainReplace(Range range, const QString& newText);
    void toggleInline(const QString& marker, const std::function<bool(const MarkdownToken&)>& removes,
                      bool takesWord);
    void unwrap(const MarkdownToken& token, const QString& prefix, const QString& suffix);
    void wrapSelection(const QString& marker);
    void wrapWord(Range word, const QString& marker, qsizetype caretOffset);
    void insertMarkerPair(const QString& marker);
    std::optional<MarkdownToken> enclosingToken(Range selection,
                                                const std::function<bool(const MarkdownToken&)>& wanted);

    TextBuffer& buffer_;
    EditorView* view_;
    EditorView fallbackView_;
    QString fontName_;
    double fontSize_;
    EditorConfiguration configuration_;
    ExtensionRegistry registry_;
    QObject context_;  // owns queued work and bus connections: both end with the coordinator
    std::vector<QMetaObject::Connection> busConnections_;
    QMetaObject::Connection appearanceConnection_;
    std::optional<QString> registeredAppearanceName_;
    InputKind currentInput_ = InputKind::None;

    // Undo per document.
    std::map<QString, std::unique_ptr<QUndoStack>> undoStacks_;
    std::deque<QString> undoRecency_;
    std::map<QString, QString> undoBaselines_;
    std::map<QString, std::pair<Range, QString>> leftSelections_;

    // The text exchange with the host: the text last written, the stored form and its length, and the
    // writes queued by serial, each with the document it was made in.
    struct QueuedWrite {
        HeldText text;
        std::optional<QString> document;
    };
    HeldText synced_;
    HeldText stored_{QString(), 0};
    qsizetype storedLength_ = 0;
    std::map<std::uint64_t, QueuedWrite> pendingWrites_;
    std::uint64_t nextWrite_ = 0;
    // The stored form equals the shown text (no wiki link carries an id).
    bool storageIsDisplay_ = false;
    WikiLinkService::Metadata wikiLinkMetadata_;
    qsizetype previousDisplayLength_ = -1;
    bool isRebuildingDocument_ = false;

    // Parse cache.
    DocumentParseState parseState_;
    // The first parse of a long document, on a worker: the text it reads (a copy of its own) and its result.
    struct BackgroundParse {
        QString text;
        QFuture<std::shared_ptr<const ParsedMarkdown>> result;
    };
    std::optional<BackgroundParse> backgroundParse_;
    // The document being handed over in slices: its whole shown text, whether the text was editable before,
    // and the selection to take once the parse is in.
    struct SliceLoad {
        QString display;
        bool editable = true;
        qsizetype next = 0;    // where in `display` the next slice starts
        bool typing = false;   // letters were typed: the text is editable as the load was given
        bool edited = false;   // the text was changed before the last slice
    };
    std::optional<SliceLoad> sliceLoad_;
    std::optional<Range> selectionAfterLoad_;  // given up when the selection moves before
    void appendRemainingSlices();
    // Before a long note's parse is in, its whole text waits for styling and so does an edit: it is styled
    // with the rest once the parse, brought up to the text then, is taken.
    void deferEditUntilParse(const std::optional<MarkdownTextMutation>& mutation);
    void takeSelectionAfterLoad();
    std::uint64_t loadedRevision_ = ~std::uint64_t{0};  // the text's revision once its last slice was in
    void startBackgroundParse(const QString& text);
    // Waits for the worker's parse and gives it to the parse state.
    void adoptBackgroundParse();
    std::shared_ptr<const ParsedDocument> cachedParsedDocument_;
    // The parse the last text change was styled from: the text as it stood before the next change.
    std::shared_ptr<const ParsedDocument> parseAtLastChange_;
    qsizetype cachedParsedLength_ = -1;
    std::uint64_t cachedParseGeneration_ = ~std::uint64_t{0};
    std::uint64_t parseGeneration_ = 0;
    // Lines of the buffer's text at lineCacheRevision_: from a first unit to the paragraph break ending
    // it (or the text's end), most recent last.
    struct CachedLine {
        qsizetype start = 0, breakAt = 0;
    };
    mutable std::vector<CachedLine> cachedLines_;
    mutable std::uint64_t lineCacheRevision_ = ~std::uint64_t{0};
    mutable qsizetype lineCacheLength_ = -1;
    std::uint64_t parsedDocumentVersion_ = 0;
    std::optional<ActiveMemo> activeTokenMemo_;
    std::set<std::size_t> activeTokenIndices_, previousActiveTokenIndices_;
    std::optional<std::set<std::size_t>> pendingPreEditActiveTokenIndices_;

    // Restyle scope.
    qsizetype previousBacktickCount_ = 0;
    std::optional<BacktickWindow> pendingBacktickWindow_;
    bool backtickCensusNeedsRescan_ = false;
    bool pendingExtFenceTouched_ = false;
    // A pending change met a table of the text as it was (or it is not known that none did).
    bool pendingTableEdit_ = false;
    bool pendingListStructureEdit_ = false;
    std::vector<Range> lastScope_;
    std::size_t restyleCount_ = 0;
    qsizetype styledCharacters_ = 0;
    std::vector<Range> deferredStyling_;  // ascending, disjoint
    bool stylingDeferred_ = false;

    // Selection.
    std::optional<qsizetype> previousCaretLocation_;
    std::optional<Range> previousSelectedRange_;
    bool caretShown_ = true;
    bool needsRestyleAfterDrag_ = false;
    std::optional<Color> resolvedCaretColor_;
    std::optional<QString> pendingSelectionCommand_;
    std::optional<bool> cachedSpellingDisabled_;
    EditorView::SpellingServices userSpelling_;

    // What looked different before the change (the caret and the raw tokens), in the old text.
    struct PreEdit {
        qsizetype caret = 0;
        std::vector<Range> ranges;
    };
    std::optional<PreEdit> preEdit_;
    // Styles words typed into the plain text of a long paragraph as the text beside them, when nothing
    // around them can start or end a construct; whether it did (else the paragraph is styled).
    bool styleTypedWords(Range typed, const ParsedDocument& parsed);
    std::vector<Range> preEditParagraphs();
    std::uint64_t changeSerial_ = 0;
    int focusReportGeneration_ = 0;      // counts did-change notifications
    bool isWritingToolsActive_ = false;  // no Writing Tools on Linux: constant
};

// Writing Tools' pure rules: the ranges a rewrite must leave alone, and the kind of session.
std::vector<Range> writingToolsIgnoredRanges(const std::vector<MarkdownToken>& tokens, Range enclosing);
WTMode detectWritingToolsMode(std::optional<Range> initialSelection, qsizetype editedLength);

}  // namespace tessaline
