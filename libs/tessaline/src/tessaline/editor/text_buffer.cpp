#include "tessaline/editor/text_buffer.hpp"

#include "tessaline/node_arena.hpp"

#include <algorithm>

namespace tessaline {

namespace {

std::vector<AttributeRun> relativeRuns(const AttributeStore& store, Range range) {
    std::vector<AttributeRun> runs = store.runs(range);
    for (auto& run : runs) run.range.location -= range.location;
    return runs;
}

// One undo step: the edits of one change, or of a run of typing merged into it.
class EditCommand : public QUndoCommand {
  public:
    EditCommand(TextBuffer* buffer, std::vector<TextBuffer::Edit> edits, EditOrigin origin, bool startsGroup)
        : buffer_(buffer), edits_(std::move(edits)), origin_(origin), startsGroup_(startsGroup) {}

    int id() const override {
        return origin_ == EditOrigin::Typing || origin_ == EditOrigin::InputMethod ? 1 : -1;
    }

    // Typing continues the step while each edit follows on from the last one.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const EditCommand*>(other);
        if (next->startsGroup_ || next->edits_.size() != 1 || edits_.empty()) return false;
        const TextBuffer::Edit& last = edits_.back();
        const TextBuffer::Edit& edit = next->edits_.front();
        const qsizetype lastEnd = last.location + last.newText.size();
        const bool appends = edit.oldText.isEmpty() && edit.location == lastEnd;
        const bool deletesBack = edit.newText.isEmpty() && edit.location + edit.oldText.size() == lastEnd;
        const bool recomposes = next->origin_ == EditOrigin::InputMethod && edit.location == last.location &&
                                edit.oldText == last.newText;
        if (!appends && !deletesBack && !recomposes) return false;
        // The step keeps one edit for a run of typing: what it replaced and what stands there now.
        if (appends) {
            edits_.back().newText += edit.newText;
        } else if (recomposes) {
            edits_.back().newText = edit.newText;
        } else if (edit.location >= last.location) {
            edits_.back().newText.chop(edit.oldText.size());
        } else {
            edits_.push_back(edit);
        }
        return true;
    }

    void undo() override {
        std::vector<TextBuffer::Edit> inverse;
        for (auto it = edits_.rbegin(); it != edits_.rend(); ++it) inverse.push_back(*it);
        buffer_->applyEdits(inverse, true);
    }

    void redo() override {
        if (!applied_) {
            applied_ = true;  // the change itself already happened
            return;
        }
        buffer_->applyEdits(edits_, false);
    }

  private:
    TextBuffer* buffer_;
    std::vector<TextBuffer::Edit> edits_;
    EditOrigin origin_;
    bool startsGroup_;
    bool applied_ = false;
};

}  // namespace

bool TextBuffer::shouldChangeText(Range range, const std::optional<QString>& replacement) {
    if (!editable_ && !undoing_ && !redoing_) return false;
    if (!delegate_) return true;
    return delegate_->shouldChangeText(*this, range, replacement);
}

bool TextBuffer::replace(Range range, const QString& text, EditOrigin origin) {
    const bool inside = range.location >= 0 && range.length >= 0 && range.end() <= length();
    if (!shouldChangeText(range, text) || !inside) return false;
    origin_ = origin;
    replaceCharacters(range, text);
    didChangeText();
    return true;
}

bool TextBuffer::replaceRanges(const std::vector<Range>& ranges, const QString& text, EditOrigin origin) {
    if (ranges.empty()) return false;
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        if (it->location < 0 || it->end() > length()) return false;
        if (!shouldChangeText(*it, text)) return false;
    }
    origin_ = origin;
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) replaceCharacters(*it, text);
    didChangeText();
    return true;
}

void TextBuffer::replaceCharacters(Range range, const QString& text, const std::vector<AttributeRun>* runs) {
    range.location = std::clamp<qsizetype>(range.location, 0, length());
    range.length = std::clamp<qsizetype>(range.length, 0, length() - range.location);
    if (!selectionSaved_) {
        selectionAtChangeStart_ = selection_;
        selectionSaved_ = true;
    }
    if (!undoing_ && !redoing_) {
        recorded_.push_back(
            {range.location, text_.mid(range.location, range.length), relativeRuns(store_, range), text});
    }
    if (QStringView(text_).mid(range.location, range.length) != text) {
        ++revision_;
        if (keptSince_)
            kept_.push_back(
                {revision_, range.location, text_.mid(range.location, range.length), text.size()});
    }
    if (text_.isDetached()) {
        text_.replace(range.location, range.length, text);
    } else {
        // Shared with a reader of the text before the change: one copy that takes the edit, rather than a
        // copy and then a move of its tail.
        QString next;
        next.reserve(text_.size() - range.length + text.size());
        next.append(QStringView(text_).left(range.location))
            .append(text)
            .append(QStringView(text_).mid(range.end()));
        text_ = std::move(next);
    }
    store_.replace(range.location, range.length, text.size());
    if (runs) {
        for (const AttributeRun& run : *runs)
            store_.setAttributes(run.range.shifted(range.location), run.attributes);
    } else if (!typingAttributes_.empty() && !text.isEmpty()) {
        store_.setAttributes({range.location, text.size()}, typingAttributes_);
    }
    const qsizetype delta = text.size() - range.length;
    if (selection_.location >= range.end()) {
        selection_.location += delta;
    } else if (selection_.end() > range.location) {
        selection_ = {range.location + text.size(), 0};
    }
    if (marked_) {
        if (marked_->location >= range.end())
            marked_->location += delta;
        else if (marked_->end() > range.location)
            marked_.reset();
    }
    if (!autoClosed_.empty()) {
        std::vector<qsizetype> kept;
        kept.reserve(autoClosed_.size());
        for (qsizetype p : autoClosed_) {
            if (p < range.location)
                kept.push_back(p);
            else if (p >= range.end())
                kept.push_back(p + delta);
        }
        autoClosed_ = std::move(kept);
    }
    editedRange_ = Range{range.location, text.size()};
    if (!hullOpen_) {
        hull_.reset();
        hullDelta_ = 0;
        hullOpen_ = true;
    }
    const qsizetype a = range.location, oldEnd = range.end(), newEnd = range.location + text.size();
    qsizetype s = a, e = newEnd;
    if (hull_) {
        auto moved = [&](qsizetype p, qsizetype inside) {
            return p < a ? p : (p >= oldEnd ? p + delta : inside);
        };
        s = std::min(moved(hull_->location, a), a);
        e = std::max(moved(hull_->end(), newEnd), newEnd);
    }
    hull_ = Range{s, e - s};
    hullDelta_ += delta;
}

void TextBuffer::didChangeText() {
    hullOpen_ = false;
    if (!recorded_.empty()) pushUndo(origin_);
    recorded_.clear();
    origin_ = EditOrigin::Command;
    if (selectionSaved_) {
        selectionSaved_ = false;
        if (selectionAtChangeStart_ != selection_ && delegate_) delegate_->didChangeSelection(*this);
    }
    if (delegate_) delegate_->didChangeText(*this);
}

void TextBuffer::pushUndo(EditOrigin origin) {
    QUndoStack* stack = undoStack();
    if (!stack) return;
    const bool startsGroup = coalescingBroken_;
    coalescingBroken_ = origin != EditOrigin::Typing && origin != EditOrigin::InputMethod;
    stack->push(new EditCommand(this, std::move(recorded_), origin, startsGroup));
}

void TextBuffer::setUndoActionName(const QString& name) {
    QUndoStack* stack = undoStack();
    if (!stack || stack->index() == 0) return;
    const_cast<QUndoCommand*>(stack->command(stack->index() - 1))->setText(name);
}

void TextBuffer::undo() {
    if (QUndoStack* stack = undoStack(); stack && stack->canUndo()) {
        coalescingBroken_ = true;
        stack->undo();
    }
}

void TextBuffer::redo() {
    if (QUndoStack* stack = undoStack(); stack && stack->canRedo()) {
        coalescingBroken_ = true;
        stack->redo();
    }
}

void TextBuffer::applyEdits(const std::vector<Edit>& edits, bool undo) {
    bool& flag = undo ? undoing_ : redoing_;
    flag = true;
    std::optional<Range> select;
    bool changed = false;
    for (const Edit& edit : edits) {
        const QString& from = undo ? edit.newText : edit.oldText;
        const QString& to = undo ? edit.oldText : edit.newText;
        const Range range{edit.location, from.size()};
        if (range.end() > length() || !shouldChangeText(range, to)) continue;
        replaceCharacters(range, to, undo ? &edit.oldRuns : nullptr);
        select = Range{edit.location, undo ? to.size() : 0};
        if (!undo) select->location += to.size();
        changed = true;
    }
    if (changed) {
        if (select) selection_ = *select;
        didChangeText();
    }
    flag = false;
}

void TextBuffer::setSelection(Range range, SelectionAffinity affinity) {
    range.location = std::clamp<qsizetype>(range.location, 0, length());
    range.length = std::clamp<qsizetype>(range.length, 0, length() - range.location);
    if (delegate_) range = delegate_->willChangeSelection(*this, selection_, range);
    affinity_ = affinity;
    coalescingBroken_ = true;
    if (range == selection_) {
        return;
    }
    selection_ = range;
    if (delegate_) delegate_->didChangeSelection(*this);
}

void TextBuffer::setMarkedText(const QString& text) {
    const Range range = marked_.value_or(selection_);
    if (!shouldChangeText(range, text)) return;
    origin_ = EditOrigin::InputMethod;
    replaceCharacters(range, text);
    marked_ = text.isEmpty() ? std::nullopt : std::optional<Range>(Range{range.location, text.size()});
    selection_ = {range.location + text.size(), 0};
    didChangeText();
}

void TextBuffer::commitMarkedText(const QString& text) {
    const Range range = marked_.value_or(selection_);
    if (!shouldChangeText(range, text)) return;
    origin_ = EditOrigin::InputMethod;
    replaceCharacters(range, text);
    marked_.reset();
    selection_ = {range.location + text.size(), 0};
    didChangeText();
}

void TextBuffer::load(const QString& text) {
    // A string of its own, with room to grow: the loader keeps its copy, and the first key would otherwise
    // copy the whole text.
    text_ = QString();
    text_.reserve(text.size() + std::max<qsizetype>(64, text.size() / 64));
    text_.append(text.constData(), text.size());
    ++revision_;
    kept_.clear();
    if (keptSince_) keptSince_ = revision_;
    store_.reset(text.size());
    selection_ = {std::min(selection_.location, text.size()), 0};
    marked_.reset();
    editedRange_.reset();
    autoClosed_.clear();
    coalescingBroken_ = true;
}

void TextBuffer::reserveForLoad(qsizetype length) {
    text_.reserve(length + std::max<qsizetype>(64, length / 64));
    // The slices to come, a key's among them, fill it a large page at a time.
    node_arena::adviseAndPopulate(text_.constData(), std::size_t(text_.capacity()) * sizeof(QChar));
    store_.reserve(length + std::max<qsizetype>(64, length / 64));
}

void TextBuffer::appendLoaded(QStringView text) {
    if (text.isEmpty()) return;
    const qsizetype at = text_.size();
    text_.append(text);
    ++revision_;
    if (keptSince_) kept_.push_back({revision_, at, QString(), text.size()});
    store_.append(text.size());
    if (!typingAttributes_.empty()) store_.setAttributes({at, text.size()}, typingAttributes_);
}

QString TextBuffer::textAt(std::uint64_t revision) const {
    Q_ASSERT(revision <= revision_);
    if (revision >= revision_) return text_;
    Q_ASSERT(keptSince_ && *keptSince_ <= revision);
    QString out = text_;
    for (auto it = kept_.rbegin(); it != kept_.rend() && it->revision > revision; ++it)
        out.replace(it->location, it->insertedLength, it->removed);
    return out;
}

void TextBuffer::keepEditsSince(std::optional<std::uint64_t> revision) {
    keptSince_ = revision;
    if (!revision) {
        kept_.clear();
        return;
    }
    while (!kept_.empty() && kept_.front().revision <= *revision) kept_.pop_front();
}

void TextBuffer::markAutoClosed(qsizetype position) {
    if (position < 0 || position >= length()) return;
    const auto at = std::lower_bound(autoClosed_.begin(), autoClosed_.end(), position);
    if (at == autoClosed_.end() || *at != position) autoClosed_.insert(at, position);
}

bool TextBuffer::isAutoClosed(qsizetype position) const {
    return std::binary_search(autoClosed_.begin(), autoClosed_.end(), position);
}

void TextBuffer::forgetAutoClosed(qsizetype position) {
    const auto at = std::lower_bound(autoClosed_.begin(), autoClosed_.end(), position);
    if (at != autoClosed_.end() && *at == position) autoClosed_.erase(at);
}

}  // namespace tessaline
