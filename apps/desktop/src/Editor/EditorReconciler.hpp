// Keeps a long-lived editor in step with the props of each render: it compares them with what it last
// applied and changes only what differs. An apply ends early when the text view is gone, when it handled a
// one-shot request (and nothing else), or when the same document comes back with the text the editor
// itself last wrote (the echo of every edit) and the same font; only an apply that runs to the end
// rebuilds the text, switches documents, restores scroll offsets and takes the new callbacks.
#pragma once

#include "Editor/EditorProps.hpp"
#include "Editor/TextViewPort.hpp"

#include <QDateTime>
#include <QUuid>

#include <map>
#include <optional>

// What the reconciler remembers of one editor between applies.
struct EditorSession {
    std::optional<QString> documentId;
    QString fontName;
    double fontSize = 0;
    // Set by a complete apply; cleared by a document switch, a font change and a raw-mode change.
    bool didInitialFormatting = false;
    std::map<QString, double> scrollOffsets;
    // A scroll restore under way: at most 4 attempts, kept 1 s after a miss.
    std::optional<QString> pendingScrollRestoreDocumentId;
    int pendingScrollRestoreAttempts = 0;
    std::optional<QDateTime> pendingScrollRestoreDeadline;
    std::optional<QUuid> lastAppliedInlineReplacementID;
    std::optional<QUuid> lastAppliedDirectiveCompletionID;
    std::optional<bool> requestedFocus;
    // The image provider's and wiki-link resolver's fingerprints last taken: a change restyles the text.
    std::optional<QString> lastImageFingerprint;
    std::optional<QString> lastWikiFingerprint;
    void recordFingerprints(const tessaline::MarkdownEditorServices& services);
    std::function<void(const QString&, double)> onPersistScrollOffset;
    std::function<std::optional<double>(const QString&)> restoreScrollOffset;

    void beginScrollRestore(const QString& documentId);
    void expirePendingScrollRestore(const QDateTime& now);
};

class EditorReconciler {
  public:
    enum class End { noTextView, request, unchanged, complete };

    static constexpr int kRestoreAttempts = 4;
    static constexpr double kRestoreTolerance = 1.0;
    static constexpr int kRestoreRetryMs = 1000;

    // One apply of `props` to the view behind `port`.
    static End apply(EditorSession& session, const EditorProps& props, TextViewPort& port);
};
