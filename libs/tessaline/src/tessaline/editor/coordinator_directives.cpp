// What the coordinator hands to and takes from its host besides the text: the context menu, directive
// completion (detected at the caret, the host's choice written back as one undo step), focus reports,
// spelling choices and the pending scroll restore.
#include "tessaline/editor/native_text_view_coordinator.hpp"

#include <QTimer>

namespace tessaline {

QMenu* NativeTextViewCoordinator::contextMenu(QMenu* proposed) {
    if (!proposed) return proposed;
    for (QAction* action : proposed->actions()) {
        if (action->text() == QLatin1String("Font")) {
            proposed->removeAction(action);
            break;
        }
    }
    return onBuildContextMenu ? onBuildContextMenu(proposed, buffer_.selection()) : proposed;
}

void NativeTextViewCoordinator::publishDirectiveCompletion(
    const std::optional<DirectiveCompletionContext>& context) {
    const bool wasActive = std::exchange(isDirectiveCompletionActive, context.has_value());
    if (!context && !wasActive) return;
    QTimer::singleShot(0, &context_, [this, context] {
        if (onDirectiveCompletion) onDirectiveCompletion(context);
    });
}

void NativeTextViewCoordinator::updateDirectiveCompletion(const ParsedDocument& parsed, bool fromKeyDown,
                                                          bool inlineContextActive) {
    const bool may = !inlineContextActive && !rawSource() && !configuration_.directives.empty() &&
                     buffer_.isEditable() && !isWritingToolsActive_ && !buffer_.hasMarkedText() &&
                     onDirectiveCompletion;
    if (!may) {
        if (isDirectiveCompletionActive) {
            isDirectiveCompletionActive = false;
            QTimer::singleShot(0, &context_, [this] {
                if (onDirectiveCompletion) onDirectiveCompletion(std::nullopt);
            });
        }
        return;
    }
    const Range sel = buffer_.selection();
    if (sel.length != 0 || !fromKeyDown) return publishDirectiveCompletion(std::nullopt);
    const auto near = parsed.tokensNear(sel.location, sel.location);
    for (const MarkdownToken& t : near->tokens)
        if ((t.kind.tag == MarkdownTokenKind::Tag::CodeBlock ||
             t.kind.tag == MarkdownTokenKind::Tag::InlineCode) &&
            t.range.location <= sel.location && sel.location <= t.range.end())
            return publishDirectiveCompletion(std::nullopt);
    const auto context = directiveCompletionContext(
        text(), sel.location, configuration_.markdown.directives.byMarker, configuration_.directives);
    if (!context) return publishDirectiveCompletion(std::nullopt);
    auto rect = view_->viewportRect(context->replacementRange);
    if (!rect) rect = view_->viewportRect({sel.location, 0});
    if (rect) {
        QTimer::singleShot(0, &context_, [this, r = *rect] {
            if (onCaretRectChange) onCaretRectChange(r);
        });
    }
    publishDirectiveCompletion(context);
}

void NativeTextViewCoordinator::insertDirectiveCompletion(const DirectiveCompletionRequest& request) {
    lastAppliedDirectiveCompletionID = request.id;  // also when refused: the same request is not tried again
    const Range R = request.replacementRange;
    if (R.location == kNotFound || R.location < 0 || R.end() > buffer_.length()) return;
    buffer_.breakUndoCoalescing();
    buffer_.change.isProgrammaticEdit = true;
    if (!buffer_.shouldChangeText(R, request.insertion)) {
        buffer_.change.isProgrammaticEdit = false;
        return;
    }
    buffer_.replaceCharacters(R, request.insertion);
    buffer_.didChangeText();
    buffer_.setUndoActionName(QStringLiteral("Insert Directive"));
    buffer_.breakUndoCoalescing();
    const qsizetype offset = request.caretOffset.value_or(request.insertion.size());
    buffer_.setSelection({std::clamp<qsizetype>(R.location + offset, 0, buffer_.length()), 0});
    isDirectiveCompletionActive = false;
    QTimer::singleShot(0, &context_, [this] {
        if (onDirectiveCompletion) onDirectiveCompletion(std::nullopt);
    });
    buffer_.change.isProgrammaticEdit = false;
}

void NativeTextViewCoordinator::reportFocus(bool focused) {
    const int generation = ++focusReportGeneration_;
    if (!isFocused) return;
    QTimer::singleShot(0, &context_, [this, generation, focused] {
        if (generation != focusReportGeneration_ || !isFocused) return;
        if (isFocused->get() != focused) isFocused->set(focused);
    });
}

void NativeTextViewCoordinator::captureSpellingPreferences(const EditorView::SpellingServices& current) {
    userSpelling_ = current;
    cachedSpellingDisabled_.reset();
    if (onSpellCheckingPolicyChanged) onSpellCheckingPolicyChanged(current);
}

void NativeTextViewCoordinator::scheduleScrollRestore(const QString& id) {
    pendingScrollRestoreDocumentId = id;
    pendingScrollRestoreAttempts = 4;
    pendingScrollRestoreDeadline.reset();
}

void NativeTextViewCoordinator::expireScrollRestoreIfNeeded(const QDateTime& now) {
    if (!pendingScrollRestoreDeadline || now <= *pendingScrollRestoreDeadline) return;
    pendingScrollRestoreDocumentId.reset();
    pendingScrollRestoreDeadline.reset();
}

}  // namespace tessaline
