// The editor's text: the string, the selection and the attribute store beside it, with the one change cycle
// every edit passes through (should-change, mutation, did-change) and the undo steps that cycle records.
#pragma once

#include "tessaline/render/attribute_runs.hpp"

#include <QString>
#include <QUndoStack>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tessaline {

// Where an edit comes from; the undo history coalesces typing only.
enum class EditOrigin { Typing, InputMethod, Paste, Drop, Command, Undo, Redo };

// What the view was handling when a change or a selection move happened (Qt has no current event).
enum class InputKind { None, KeyDown, MouseDown, MouseUp, MouseDragged, Periodic };

enum class SelectionAffinity { Upstream, Downstream };

class TextBuffer;

// The buffer's delegate: asked before each change, told after it and after selection moves.
class TextBufferDelegate {
  public:
    virtual ~TextBufferDelegate() = default;
    // False vetoes the change; a delegate that substitutes its own edit makes it and answers false.
    virtual bool shouldChangeText(TextBuffer& buffer, Range range,
                                  const std::optional<QString>& replacement) = 0;
    virtual void didChangeText(TextBuffer& buffer) = 0;
    virtual Range willChangeSelection(TextBuffer&, Range, Range proposed) { return proposed; }
    virtual void didChangeSelection(TextBuffer&) {}
    // The history this buffer's edits go to; none keeps no history.
    virtual QUndoStack* undoStack(TextBuffer&) { return nullptr; }
};

class TextBuffer {
  public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    void setDelegate(TextBufferDelegate* delegate) { delegate_ = delegate; }
    TextBufferDelegate* delegate() const { return delegate_; }

    const QString& text() const { return text_; }
    qsizetype length() const { return text_.size(); }
    Range selection() const { return selection_; }
    SelectionAffinity affinity() const { return affinity_; }
    AttributeStore& attributes() { return store_; }
    const AttributeStore& attributes() const { return store_; }
    const TextAttributes& typingAttributes() const { return typingAttributes_; }
    void setTypingAttributes(TextAttributes attributes) { typingAttributes_ = std::move(attributes); }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }

    // ---- The change cycle ----
    // One edit of `range` by `text`: should-change, mutation, did-change. False when vetoed or out of range.
    bool replace(Range range, const QString& text, EditOrigin origin);
    // Several ranges (ascending, not overlapping) replaced by one text in one change and one undo step.
    bool replaceRanges(const std::vector<Range>& ranges, const QString& text, EditOrigin origin);
    // The three steps, for callers that run the cycle themselves (as the text view's own edits do).
    bool shouldChangeText(Range range, const std::optional<QString>& replacement);
    // The mutation alone: the text, the store (inserted units take the typing attributes, or `runs`
    // relative to the start) and the selection follow; the undo step records what was replaced.
    void replaceCharacters(Range range, const QString& text, const std::vector<AttributeRun>* runs = nullptr);
    void didChangeText();

    // The range the last mutation occupies in the new text (the platform's edited range).
    std::optional<Range> editedRange() const { return editedRange_; }
    // Every unit the last change touched, in the new text, and its change in length: one range however
    // many edits the change made.
    std::optional<Range> changedRange() const { return hull_; }
    qsizetype changeInLength() const { return hullDelta_; }

    // ---- Selection ----
    // Moves the selection through the delegate's will-change (it may adjust an empty one).
    void setSelection(Range range, SelectionAffinity affinity = SelectionAffinity::Downstream);

    // ---- Input method composition ----
    std::optional<Range> markedRange() const { return marked_; }
    bool hasMarkedText() const { return marked_.has_value(); }
    // Replaces the marked text (or the selection) with a new composition.
    void setMarkedText(const QString& text);
    // Ends the composition with its final text.
    void commitMarkedText(const QString& text);

    // ---- Undo ----
    void breakUndoCoalescing() { coalescingBroken_ = true; }
    bool isUndoing() const { return undoing_; }
    bool isRedoing() const { return redoing_; }
    // Names the step the last change recorded.
    void setUndoActionName(const QString& name);
    QUndoStack* undoStack() const {
        return delegate_ ? delegate_->undoStack(const_cast<TextBuffer&>(*this)) : nullptr;
    }
    void undo();
    void redo();

    // The coordinator's record of the change under way (set by its should-change, read by its did-change)
    // and the flag around the editor's own edits.
    struct PendingChange {
        bool isProgrammaticEdit = false;
        int pendingEditCount = 0;
        std::optional<Range> pendingEditedRange;
        std::optional<std::pair<Range, QString>> pendingTextMutation;
    };
    PendingChange change;

    // The closers the typing rules inserted after an opener: a closer typed directly before one of them
    // steps over it. Each follows the edits around it and is forgotten when its character is replaced.
    void markAutoClosed(qsizetype position);
    bool isAutoClosed(qsizetype position) const;
    void forgetAutoClosed(qsizetype position);

    // Replaces everything (text, store, selection) without a change cycle or undo step: document loads.
    void load(const QString& text);
    // Room for a text being loaded to grow to `length` units, so that no part appended copies what is in.
    void reserveForLoad(qsizetype length);
    // Appends the next part of a text being loaded, as load() does: no change cycle or undo step; the new
    // units take the typing attributes.
    void appendLoaded(QStringView text);

    // ---- Earlier texts ----
    // Counts the changes of the text: each replaced range that changed it, and each load.
    std::uint64_t revision() const { return revision_; }
    // The text as it stood at `revision`: the text itself when it has not changed since, else a copy with
    // the edits since taken back. `revision` is no older than the one given to keepEditsSince() nor than
    // the last load.
    QString textAt(std::uint64_t revision) const;
    // The edits after `revision` are kept for textAt() and the older ones let go; none are kept without
    // one. Holding an earlier text this way costs its edits since, not a copy of it.
    void keepEditsSince(std::optional<std::uint64_t> revision);

    struct Edit {
        qsizetype location = 0;
        QString oldText;
        std::vector<AttributeRun> oldRuns;  // relative to location
        QString newText;
    };
    // Applies recorded edits (in order) through the change cycle, as undo and redo do.
    void applyEdits(const std::vector<Edit>& edits, bool undo);

  private:
    void pushUndo(EditOrigin origin);

    TextBufferDelegate* delegate_ = nullptr;
    QString text_;
    Range selection_;
    SelectionAffinity affinity_ = SelectionAffinity::Downstream;
    AttributeStore store_;
    TextAttributes typingAttributes_;
    bool editable_ = true;
    std::optional<Range> marked_;
    std::optional<Range> editedRange_;
    std::optional<Range> hull_;
    qsizetype hullDelta_ = 0;
    bool hullOpen_ = false;

    // The change in progress: its origin and the edits it made.
    EditOrigin origin_ = EditOrigin::Command;
    std::vector<Edit> recorded_;
    bool selectionSaved_ = false;
    Range selectionAtChangeStart_;
    bool coalescingBroken_ = true;
    std::vector<qsizetype> autoClosed_;  // ascending
    bool undoing_ = false;
    bool redoing_ = false;

    // The edits after keptSince_, oldest first, each with the revision it made.
    struct Kept {
        std::uint64_t revision;
        qsizetype location;
        QString removed;
        qsizetype insertedLength;
    };
    std::uint64_t revision_ = 0;
    std::optional<std::uint64_t> keptSince_;
    std::deque<Kept> kept_;
};

}  // namespace tessaline
