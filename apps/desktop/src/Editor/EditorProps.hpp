// What a host hands the Markdown editor on every render: the text and flags as two-way bindings, the
// configuration and font, the document's identity, one-shot requests (cleared by the editor once handled)
// and optional callbacks, where an empty one leaves the text view's own behaviour. The editor keeps the
// text and wiki-link bindings and the link and spelling callbacks of the props it was made with.
#pragma once

#include <tessaline/editor/native_text_view_coordinator.hpp>
#include <tessaline/view/markdown_text_view.hpp>

#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>

// A value the host owns, read and written through the host.
template <class T>
struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;

    // Reads `value`, ignores writes.
    static Binding constant(T value) {
        return {[value] { return value; }, [](T) {}};
    }
};

struct EditorProps {
    enum class HeightBehavior { scrolls, fitsContent };
    struct Scrollers {
        bool vertical = true;
        bool horizontal = false;
        bool autohides = true;
        friend bool operator==(const Scrollers&, const Scrollers&) = default;
    };

    // The document in its stored form (wiki links with their identifiers).
    Binding<QString> text = Binding<QString>::constant({});
    // True while the caret is inside a wiki link.
    Binding<bool> isWikiLinkActive = Binding<bool>::constant(false);
    // Replaces the wiki link or image embed under the caret, once, in the document it names.
    Binding<std::optional<tessaline::InlineReplacementRequest>> pendingInlineReplacement =
        Binding<std::optional<tessaline::InlineReplacementRequest>>::constant(std::nullopt);
    // Its scrollers, safe-area insets and spelling switches shape the scroll area and the text view.
    tessaline::EditorConfiguration configuration;
    HeightBehavior heightBehavior = HeightBehavior::scrolls;
    QString fontName;
    double fontSize = 14;
    // Keys the remembered scroll offsets, selections, undo histories and requests; a new one on the same
    // editor switches documents.
    QString documentId;
    bool isEditable = true;
    // A focus request in, the editor's actual focus out (on a later turn of the event loop).
    std::optional<Binding<bool>> isFocused;
    // Asked first on a paste: a non-empty answer is inserted instead of the clipboard's text.
    std::function<std::optional<QString>(const QMimeData&)> onPasteImage;
    std::optional<tessaline::EditorFileDrop> fileDrop;
    std::function<void(const QString&)> onLinkClick;
    std::function<void(const QRectF&)> onCaretRectChange;
    std::function<void(const tessaline::MarkdownTextMutation&)> onTextMutation;
    std::function<QMenu*(QMenu*, tessaline::Range)> onBuildContextMenu;
    std::function<void(const std::optional<tessaline::InlineSelectionState>&)> onInlineSelectionChange;
    std::function<bool(tessaline::InlinePreviewKey)> onInlinePreviewKey;
    std::function<void(const std::optional<tessaline::DirectiveCompletionContext>&)> onDirectiveCompletion;
    Binding<std::optional<tessaline::DirectiveCompletionRequest>> pendingDirectiveCompletion =
        Binding<std::optional<tessaline::DirectiveCompletionRequest>>::constant(std::nullopt);
    std::function<void(const std::vector<tessaline::CodeBlockSelection>&)> onCodeBlockSelectionChange;
    std::function<void(const tessaline::EditorView::SpellingServices&)> onSpellCheckingPolicyChanged;
    // Shown while the text is empty.
    std::optional<QString> placeholder;
    // A widget above the first line, scrolling with the text; the editor does not own it.
    QPointer<QWidget> header;
    double headerCollapsedHeight = 0;
    bool headerExpanded = true;
    // Set: the offsets of documents outside it (and not current) are forgotten on each apply.
    std::optional<std::set<QString>> retainedScrollDocumentIds;
    std::function<void(const QString& documentId, double offset)> onPersistScrollOffset;
    std::function<std::optional<double>(const QString& documentId)> restoreScrollOffset;
    std::function<bool(QPointF)> isCursorExcluded;
    // Called with the text view once it is built.
    std::function<void(tessaline::MarkdownTextView&)> onTextViewReady;
};
