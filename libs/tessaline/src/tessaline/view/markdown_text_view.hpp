// The widget the user edits Markdown in: a text buffer and its coordinator under a layout of the source
// that the render layer styles and paints. The view does the editor basics itself (caret, selection by
// character, word and paragraph, keys, input methods, clipboard, drags, link and task-box clicks) and hands
// every key that means a command to the coordinator first.
#pragma once

#include "tessaline/editor/native_text_view_coordinator.hpp"
#include "tessaline/editor/text_buffer.hpp"
#include "tessaline/render/code_block_button.hpp"
#include "tessaline/render/markdown_layout.hpp"
#include "tessaline/render/text_view_container.hpp"
#include "tessaline/render/wide_table_overlay.hpp"
#include "tessaline/view/spell_checker.hpp"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;
class QScrollArea;

namespace tessaline {

// What a file drop does, decided by the host for the dragged files and the modifier keys.
enum class EditorFileDropAction { Insert, HandOff, Refuse };

struct EditorFileDrop {
    std::function<EditorFileDropAction(const QList<QUrl>&, Qt::KeyboardModifiers)> action;
    std::function<std::optional<QString>(const QList<QUrl>&)> markdown;
    std::function<void(const QList<QUrl>&)> handOff;
};

// Where a drag would drop: before or after a block drawn in place of its source, with the caret to show.
struct DropTarget {
    qsizetype location = 0;
    std::optional<QRectF> caret;  // widget coordinates, width 0
};

// Where the caret belongs when the layout's own position is wrong (trailing blanks at a soft wrap).
struct CaretOverride {
    enum class Kind { None, NextLine, VirtualLine };
    Kind kind = Kind::None;
    QRectF rect;  // layout coordinates, width 0
    std::optional<qsizetype> location;
};

class MarkdownTextView : public QWidget,
                         public EditorView,
                         public ManagedTextFrame,
                         private TextBufferDelegate {
    Q_OBJECT

  public:
    explicit MarkdownTextView(QWidget* parent = nullptr);
    ~MarkdownTextView() override;

    // ---- Host ----
    void setConfiguration(const EditorConfiguration& configuration);
    const EditorConfiguration& configuration() const { return coordinator_->configuration(); }
    void setBaseFont(const QString& family, double size);
    // New services from the host (its images or link names changed): one restyle of the whole text.
    void setServices(const MarkdownEditorServices& services,
                     std::function<std::optional<QString>(const QString&)> nameForID);
    // Loads a document's stored text (wiki links in their stored form).
    void setMarkdown(const QString& storageText, std::optional<Range> selection = std::nullopt);
    // The stored form of the current text.
    QString markdown() const;
    const QString& displayText() const { return buffer_.text(); }
    TextBuffer& buffer() { return buffer_; }
    NativeTextViewCoordinator& coordinator() { return *coordinator_; }
    const MarkdownLayout& textLayout() const { return *layout_; }
    // Input is held until the note being loaded is in.
    bool holdsInput() const { return !heldInput_.empty(); }
    void setEditable(bool editable);
    // Editable once a long note being loaded is in, when that is what it was set to.
    bool isEditable() const { return coordinator_->isEditable(); }
    void setPlaceholder(const QString& text);
    const QString& placeholder() const { return placeholder_; }
    // The app's mode: the view is as tall as its content and an ancestor QScrollArea scrolls it. Otherwise
    // the view scrolls in its enclosing QScrollArea with room below the text (the overscroll).
    void setFitsContent(bool fits);
    bool fitsContent() const {
        return coordinator_->configuration().markdown.heightBehavior == HeightBehavior::FitsContent;
    }
    void setOverscroll(const OverscrollPolicy& policy);
    const OverscrollPolicy& overscroll() const { return overscroll_; }
    // The overscroll for a text (plus what stands above it) of `contentHeight` in a visible height.
    static double bottomOverscroll(const OverscrollPolicy& policy, double contentHeight, double visibleHeight,
                                   double lineHeight);
    // The laid-out text with its insets, without overscroll, and the overscroll last applied.
    double baseContentHeight() const override { return baseContentHeight_; }
    double activeBottomOverscroll() const override { return activeBottomOverscroll_; }
    // What the text's height is measured from: the last three paragraphs (layout coordinates, the lowest
    // first) and the caret at the end of the text.
    struct ContentMeasure {
        struct Fragment {
            double top = 0, bottom = 0;
            double surfaceBottom = 0;  // how far its drawing reaches
            int lines = 1;
            double lastLineBottom = 0;  // from its top
        };
        std::vector<Fragment> lastFragments;
        std::optional<std::pair<double, double>> endCaret;  // top and bottom
        bool endsWithLineFeed = false;
        double lastParagraphSpacing = 0;  // of the paragraph the text's last line feed ends
        double lineHeight = 0;
        double lineHeightExtraSpacing = 0;
        double verticalInset = 0;
    };
    static double measureBaseContentHeight(const ContentMeasure& measure);
    // Measures again and, when the height or the overscroll moved by more than half a point, applies the
    // frame for `width` (the current one without it). A reason of "?" asks for a full measurement, which
    // stays pending until a measurement finds nothing changed; the others name the caller
    // ("textDidChange", "setFrameSize", "tableWidthChange").
    void updateContentHeight(std::optional<double> width, const QString& reason = QStringLiteral("?"));
    // Only the overscroll, for a new visible height.
    void updateBottomOverscroll();
    // In a text view container the view sizes itself: the measured height (at least the visible area
    // below the header while it scrolls) and the given width, or the reading column's fixed width.
    void applyManagedFrameSize(double width);
    // Centres the reading column in a container of `containerWidth`.
    void updateColumnLayout(double containerWidth) override;
    std::optional<double> readingWidth() const override;
    void remeasureFully() override;
    void attachedToContainer() override;
    void headerHeightDidChange() override;
    // The next scrollRangeToVisible is skipped (the caller moves the selection itself).
    bool suppressAutoRevealOnce = false;
    // How much of the bottom of the visible area the host's floating controls cover: reveals, find, paste
    // and page moves keep the text they bring into view above it. The text still scrolls under them.
    void setBottomInset(double inset);
    double bottomInset() const { return bottomInset_; }
    // The sideways-scrolling overlays of wide tables.
    const WideTableOverlays& wideTableOverlays() const { return *overlays_; }
    // Selected text keeps its own colours (the selection only paints behind it).
    bool drawsSelectedTextInOwnColors = false;
    std::optional<EditorFileDrop> fileDrop;
    std::function<std::optional<QString>(const QMimeData&)> onPasteImage;
    std::function<void(bool)> onFocusChange;
    // The host's focus binding: applied at once in a shown window, else when the view is next shown.
    void requestFocus(bool focused);
    std::function<void(const QString& id)> onLinkClick;
    // Opens a followed web link; the default asks QDesktopServices. Only http, https and mailto reach it.
    std::function<void(const QUrl&)> openUrl;
    // The code blocks in view and not being edited, for the host's copy buttons; rectangles in the
    // enclosing scroll area's viewport (the view's own coordinates without one).
    std::function<void(const std::vector<CodeBlockSelection>&)> onCodeBlockSelectionChange;
    // Reports the code blocks: after a parse with fresh tokens, else (a scroll) with the last ones.
    void reportCodeBlockSelections(bool afterParse = false);
    // The host's test, in widget coordinates, whether the editor leaves the pointer cursor alone there.
    std::function<bool(QPointF)> isCursorExcluded;

    // ---- Selection and geometry ----
    void setSelection(Range range, SelectionAffinity affinity = SelectionAffinity::Downstream);
    Range selection() const { return buffer_.selection(); }
    // The caret's rectangle for a position, in widget coordinates (width 0 before the caret's own width).
    QRectF caretRect(qsizetype position, SelectionAffinity affinity = SelectionAffinity::Downstream) const;
    // The text position nearest a widget point.
    qsizetype indexAt(QPointF point) const;
    CaretOverride wrappedWhitespaceCaret(qsizetype location, SelectionAffinity affinity) const;
    // The task box under a widget point: its "[ ]" range and state.
    std::optional<std::pair<Range, bool>> taskCheckbox(QPointF point) const;
    QPointF textOrigin() const;

    // ---- Edit actions (menus and keys) ----
    void undo();
    void redo();
    void copy();
    void cut();
    void paste();
    void selectAll();
    // Pastes from a given clipboard content in the editor's order of sources; true when something went in
    // (large HTML goes in once converted off the main thread).
    bool pasteFrom(const QMimeData& data);
    // The clipboard offers something paste takes: text, raw Markdown, HTML, a picture the host takes, or
    // a readable text file.
    bool canPaste() const;
    // The rich copy of a range: plain text, raw Markdown with wiki links stored, HTML.
    std::unique_ptr<QMimeData> mimeDataFor(Range range) const;
    QString storageMarkdown(Range range) const;
    QMenu* createContextMenu();

    // ---- Spelling ----
    // The switches of the spelling menu; each records the four preferences with the coordinator, which
    // reports them to the host. Grammar, correction and quote switches are kept but check nothing.
    const SpellingServices& spellingServices() const { return spelling_; }
    void toggleContinuousSpellChecking();
    void toggleGrammarChecking();
    void toggleAutomaticSpellingCorrection();
    void toggleAutomaticQuoteSubstitution();
    // The misspelled ranges found so far (checked in idle time over the visible paragraphs).
    const std::vector<Range>& misspellings() const { return misspellings_; }
    // Checks every paragraph now (tests and pictures).
    void checkSpellingNow();

    // ---- Drops ----
    // The per-user folder received drop files go to (mode 0700, removed when the view goes).
    QString dropFolder();
    DropTarget dropTarget(QPointF point) const;
    // The files a drag carries for the host's hook: local files, or one planned picture file for image
    // data; nothing without the hook.
    struct DraggedFiles {
        QList<QUrl> urls;
        bool isImageData = false;
    };
    std::optional<DraggedFiles> draggedFiles(const QMimeData* data) const;
    // Inserts the host's Markdown for dropped files as a block at `location`; false when there is none.
    bool insertDroppedFiles(const QList<QUrl>& urls, qsizetype location);

    // ---- EditorView ----
    bool isInWindow() const override { return isVisible(); }
    void setInsertionPointColor(const Color& color) override;
    void setSpellingServices(const SpellingServices& services) override;
    std::optional<QRectF> viewportRect(Range range) const override;
    void scrollRangeToVisible(Range range) override;
    bool scrollFindMatchIntoView(Range range) override;
    std::optional<ScrollAnchor> scrollAnchor() const override;
    void restoreScrollAnchor(const ScrollAnchor& anchor) override;
    void restyled(const std::vector<Range>& scopes) override;
    void textAppended(Range appended) override;
    // The coordinator's text change handling.
    void updateContentHeight() override;
    void requestWideTableOverlayUpdate() override;
    std::optional<double> textColumnWidth() const override { return columnWidth(width()); }
    // Width changes keep coming (the window is being resized); they settle after a short quiet spell.
    // In a clamped scroll view its own live resize counts.
    bool isLiveResizeActive() const;
    bool hasPendingTableWidthChange() const { return pendingTableWidthChange_; }
    // A table width change deferred during a live resize runs now, unless the resize still defers it.
    void flushPendingTableWidthChange() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  signals:
    void textChanged();
    void selectionChanged();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Granularity { Character, Word, Paragraph };

    // Buffer delegate: the layout follows each change before the coordinator restyles.
    bool shouldChangeText(TextBuffer& buffer, Range range,
                          const std::optional<QString>& replacement) override;
    void didChangeText(TextBuffer& buffer) override;
    Range willChangeSelection(TextBuffer& buffer, Range from, Range proposed) override;
    void didChangeSelection(TextBuffer& buffer) override;
    QUndoStack* undoStack(TextBuffer& buffer) override;

    double columnWidth(double width) const;
    void relayoutAll();
    // The empty line after a final break takes the body's look.
    void applyExtraLine();
    void runCommand(const QString& command);
    void performCommand(const QString& command);
    void insertTyped(const QString& text);
    void moveTo(qsizetype position, bool extend);
    qsizetype nextPosition(qsizetype from, bool word, bool forward) const;
    qsizetype verticalPosition(qsizetype from, int direction) const;
    qsizetype lineEdge(qsizetype from, bool end) const;
    Range wordAt(qsizetype position) const;
    Range paragraphAt(qsizetype position) const;
    Range granularRange(qsizetype position) const;
    void extendGranularSelection(qsizetype position);
    bool toggleTaskCheckboxAt(QPointF point);
    std::optional<QString> linkAt(qsizetype index) const;
    // Whether a widget point stands on the link character `index` (the one under it) itself.
    bool isOverLink(QPointF point, qsizetype index) const;
    // The link under a press, read before the caret move shows its source.
    struct PressedLink {
        QString target;
        Range run;                      // the characters carrying the same target
        std::optional<Range> token;     // the link's whole source
        std::optional<QString> wikiID;  // set for a wiki link
    };
    std::optional<PressedLink> pressedLink(qsizetype index) const;
    bool handleLinkClick(const PressedLink& link, qsizetype index, double fraction);
    void followWebLink(const QString& link);
    bool handleParagraphGapClick(QPointF point);
    void restartCaretBlink();
    QScrollArea* enclosingScrollArea() const;
    void revealRect(const QRectF& widgetRect);
    void autoScrollTick();
    void startSelectionDrag();
    void insertPastedMarkdown(const QString& text, const QString& actionName);
    void pasteConvertedLater(const QString& html, const QString& plain, const QString& name);
    // Counts pastes: a conversion still running when a newer paste comes inserts nothing.
    std::uint64_t pasteSerial_ = 0;
    void pasteRawMarkdown(const QString& text, const QString& actionName);
    void insertPastedText(const QString& text, Range range, const QString& actionName);
    std::optional<Range> replaceProgrammatically(const QString& text, Range range, const QString& actionName);
    void scheduleSpelling();
    void applySpellingSwitches(const SpellingServices& services);
    // Frame: the text's height for a column width, the height above the view in its scrolled widget, the
    // visible height, and the base line height.
    double measureBaseContentHeight(const MarkdownLayout& layout) const;
    ContentMeasure contentMeasure(const MarkdownLayout& layout) const;
    double frameOverscroll(double base) const;
    // The container holding this view, when the view manages its frame in it.
    NativeTextViewContainer* managingContainer() const;
    void syncContainer();
    double measureBaseContentHeight(double layoutHeight) const;
    double headerHeight() const;
    double visibleHeight() const;
    double lineHeight() const;
    void watchScrollArea();
    void revealInScrollArea(const QRectF& widgetRect);
    void revealIn(QScrollArea* area, const QRectF& widgetRect, double bottomInset);
    // The visible height of the area that reveals scroll, less what the floating controls cover.
    double uncoveredHeight(QScrollArea* area) const;
    void movePage(int direction, bool extend);
    void insertMarkdownBlock(const QString& text, const QString& actionName);
    std::optional<QUrl> receiveImageData(const QMimeData* data, const QUrl& planned);
    std::optional<Qt::DropAction> dropActionFor(const QMimeData* data, Qt::KeyboardModifiers modifiers,
                                                bool internal) const;
    void runSpellingPass();
    // Tables take a new column width: at once, on the next turn, or when a live resize ends.
    void scheduleTableWidthChange();
    void applyTableWidthChange();

    TextBuffer buffer_;
    std::unique_ptr<NativeTextViewCoordinator> coordinator_;
    std::unique_ptr<MarkdownLayout> layout_;
    QString fontFamily_;
    double fontSize_ = 14;
    FontSpec baseFont_;
    QString placeholder_;
    OverscrollPolicy overscroll_;
    double baseContentHeight_ = 0;
    double activeBottomOverscroll_ = 0;
    bool pendingFullLayoutMeasure_ = false;
    bool isApplyingManagedFrameSize_ = false;
    QPointer<QObject> watchedViewport_;
    QMetaObject::Connection inlineCaretScroll_;
    std::unique_ptr<WideTableOverlays> overlays_;
    bool loading_ = false;
    qsizetype laidOutLength_ = 0;
    bool pendingTableWidthChange_ = false;
    bool tableWidthChangeQueued_ = false;
    QBasicTimer liveResize_;
    std::optional<QColor> caretColor_;
    double bottomInset_ = 0;

    // Caret and selection.
    bool caretShown_ = true;
    QBasicTimer caretBlink_;
    std::optional<double> preferredX_;
    qsizetype anchor_ = 0;
    Granularity granularity_ = Granularity::Character;
    Range granularAnchor_;

    // Mouse.
    bool pressed_ = false;
    QPointF pressPoint_;
    std::optional<PressedLink> pressLink_;
    qsizetype pressIndex_ = 0;
    double pressFraction_ = 0.5;
    Range selectionBeforePress_;
    bool maybeDragSelection_ = false;
    std::optional<ulong> lastDoubleClick_;
    QBasicTimer autoScroll_;
    QPointF lastMousePoint_;
    std::optional<qsizetype> dropCaret_;
    std::optional<QRectF> dropCaretRect_;  // a drop beside a rendered block
    std::optional<Range> draggedSelection_;

    // Focus.
    bool reportedFocus_ = false;
    std::optional<bool> requestedFocus_;
    void applyPendingFocusRequest();

    // Spelling.
    std::unique_ptr<SpellChecker> speller_;
    bool spellChecking_ = true;
    SpellingServices spelling_;
    std::vector<Range> misspellings_;
    QBasicTimer spellingIdle_;
    // Lays out what a long load or paste left pending, a slice per turn of the event loop; the first
    // paragraph on screen keeps its place meanwhile.
    QBasicTimer pendingLayout_;
    double pendingScrollShift_ = 0;
    // Since the last key: while keys arrive, slices are short so that the next key waits little.
    QElapsedTimer sinceKey_;
    // The slices wait a frame after each while keys arrive.
    bool slicesPaced_ = false;
    void schedulePendingLayout();
    void layOutPendingSlice();
    bool typingNow() const;
    // Input while a long note still comes in (its slices, then its parse from the worker): held in order
    // and handled once the note is in, a bounded stretch per turn, so that no turn takes the rest of the
    // note at once. A mouse event keeps the character it pointed at and where in it, so that it lands on
    // the same text however the layout moved meanwhile.
    struct HeldInput {
        std::unique_ptr<QEvent> event;
        qsizetype character = -1;
        QPointF offset;
    };
    std::deque<HeldInput> heldInput_;
    bool replayingInput_ = false;
    bool holdsWhileLoading(QEvent* event);
    // A key that only types its text (a letter, a blank), which needs nothing of the note's parse.
    static bool typesText(const QKeyEvent& key);
    // An input method's commit of printable text alone, which goes into a load as a typed letter does.
    static bool typesText(const QInputMethodEvent& event);
    void replayHeldInput(int budgetMs);

    std::unique_ptr<QTemporaryDir> dropDir_;

    // Code block report.
    std::vector<IndexedToken> codeBlockTokens_;
    struct CodeBlockKey {
        std::uint64_t version;
        int scrollY;
        double width;
        std::set<std::size_t> active;
        friend bool operator==(const CodeBlockKey&, const CodeBlockKey&) = default;
    };
    std::optional<CodeBlockKey> lastCodeBlockKey_;
    QPointer<QObject> watchedScrollBar_;
};

}  // namespace tessaline
