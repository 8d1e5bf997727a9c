#include "Editor/EditorReconciler.hpp"

#include <cmath>

namespace {

using tessaline::EditorConfiguration;

bool sameTheme(const tessaline::MarkdownEditorTheme& a, const tessaline::MarkdownEditorTheme& b) {
    return a.bodyText == b.bodyText && a.caret == b.caret && a.mutedText == b.mutedText &&
           a.disabledText == b.disabledText && a.headingMarker == b.headingMarker &&
           a.listBullet == b.listBullet && a.link == b.link && a.incompleteLink == b.incompleteLink &&
           a.findMatchHighlight == b.findMatchHighlight &&
           a.findCurrentMatchHighlight == b.findCurrentMatchHighlight &&
           a.latexLightModeText == b.latexLightModeText && a.latexDarkModeText == b.latexDarkModeText &&
           a.strikethroughColor == b.strikethroughColor && a.highlightColor == b.highlightColor;
}

bool sameLists(const tessaline::ListStyle& a, const tessaline::ListStyle& b) {
    return a.helpersEnabled == b.helpersEnabled && a.autoClosePairsEnabled == b.autoClosePairsEnabled &&
           a.indentPerLevel == b.indentPerLevel && a.maximumNestingLevel == b.maximumNestingLevel &&
           a.extraLineHeight == b.extraLineHeight && a.bulletGlyphs == b.bulletGlyphs;
}

// Extensions and directives stand for themselves by their registry's fingerprint.
QString extensionFingerprint(const EditorConfiguration& c) {
    return tessaline::ExtensionRegistry(c.markdown.extensions, c.markdown.directives).fingerprint;
}

QString imageFingerprint(const tessaline::MarkdownEditorServices& services) {
    return services.images ? services.images->fingerprint() : QString();
}

QString wikiFingerprint(const tessaline::MarkdownEditorServices& services) {
    return services.wikiLinks ? services.wikiLinks->fingerprint() : QString();
}

// Clears a request binding on a later turn, unless a newer request took its place meanwhile.
template <class Request>
void clearLater(TextViewPort& port, const Binding<std::optional<Request>>& binding, const QUuid& id) {
    port.defer([binding, id] {
        const std::optional<Request> now = binding.get();
        if (now && now->id == id) binding.set(std::nullopt);
    });
}

}  // namespace

void EditorSession::recordFingerprints(const tessaline::MarkdownEditorServices& services) {
    lastImageFingerprint = imageFingerprint(services);
    lastWikiFingerprint = wikiFingerprint(services);
}

void EditorSession::beginScrollRestore(const QString& id) {
    pendingScrollRestoreDocumentId = id;
    pendingScrollRestoreAttempts = EditorReconciler::kRestoreAttempts;
    pendingScrollRestoreDeadline.reset();
}

void EditorSession::expirePendingScrollRestore(const QDateTime& now) {
    if (pendingScrollRestoreDeadline && *pendingScrollRestoreDeadline < now) {
        pendingScrollRestoreDocumentId.reset();
        pendingScrollRestoreDeadline.reset();
    }
}

EditorReconciler::End EditorReconciler::apply(EditorSession& session, const EditorProps& props,
                                              TextViewPort& port) {
    if (!port.hasTextView()) return End::noTextView;

    // The header compares against the document still shown.
    port.applyHeader(props.header, std::max(props.headerCollapsedHeight, 0.0), props.headerExpanded,
                     session.documentId != props.documentId);
    const bool sameDocument = session.documentId && *session.documentId == props.documentId;
    session.expirePendingScrollRestore(port.now());
    session.onPersistScrollOffset = props.onPersistScrollOffset;
    session.restoreScrollOffset = props.restoreScrollOffset;

    // A focus request is renewed only when it changes.
    if (props.isFocused) {
        const bool wanted = props.isFocused->get();
        const bool renewed = session.requestedFocus != wanted;
        session.requestedFocus = wanted;
        if (renewed) port.requestFocus(wanted);
    } else {
        session.requestedFocus.reset();
    }

    if (const auto& retained = props.retainedScrollDocumentIds) {
        const auto keep = [&](const QString& id) { return id == props.documentId || retained->count(id); };
        bool drops = false;
        for (const auto& [id, offset] : session.scrollOffsets) drops = drops || !keep(id);
        if (drops)
            std::erase_if(session.scrollOffsets, [&](const auto& entry) { return !keep(entry.first); });
    }

    port.setInputs(props);

    // Height behaviour and scrollers follow every apply; a changed behaviour is measured again.
    const bool fits = props.heightBehavior == EditorProps::HeightBehavior::fitsContent;
    const bool behaviourChanged = port.fitsContent() != fits;
    if (behaviourChanged) port.setFitsContent(fits);
    const tessaline::ScrollersPolicy& wanted = props.configuration.markdown.scrollers;
    const EditorProps::Scrollers scrollers{wanted.hasVerticalScroller && !fits, wanted.hasHorizontalScroller,
                                           wanted.autohidesScrollers};
    if (port.scrollers() != scrollers) port.setScrollers(scrollers);
    if (behaviourChanged) port.updateContentHeight();

    // The parts of the configuration that may change after the view was made.
    const EditorConfiguration& current = port.configuration();
    EditorConfiguration next = current;
    bool configurationChanged = false;
    const bool rawModeChanged = current.rawSourceMode != props.configuration.rawSourceMode;
    if (rawModeChanged) {
        next.rawSourceMode = props.configuration.rawSourceMode;
        configurationChanged = true;
    }
    if (!sameLists(current.markdown.lists, props.configuration.markdown.lists)) {
        next.markdown.lists = props.configuration.markdown.lists;
        configurationChanged = true;
    }
    if (extensionFingerprint(current) != extensionFingerprint(props.configuration)) {
        next.markdown.extensions = props.configuration.markdown.extensions;
        next.markdown.directives = props.configuration.markdown.directives;
        next.markdown.directiveDefinitions = props.configuration.markdown.directiveDefinitions;
        next.markdown.directiveSettings = props.configuration.markdown.directiveSettings;
        next.directives = props.configuration.directives;
        configurationChanged = true;
    }
    if (current.markdown.textInsets.horizontal != props.configuration.markdown.textInsets.horizontal ||
        current.markdown.textInsets.vertical != props.configuration.markdown.textInsets.vertical) {
        next.markdown.textInsets = props.configuration.markdown.textInsets;
        configurationChanged = true;
    }
    // The host's services are taken when their answers changed, which their fingerprints tell.
    const auto& services = props.configuration.markdown.services;
    const bool servicesChanged = session.lastImageFingerprint != imageFingerprint(services) ||
                                 session.lastWikiFingerprint != wikiFingerprint(services);
    if (servicesChanged) {
        session.recordFingerprints(services);
        next.markdown.services = services;
        next.nameForID = props.configuration.nameForID;
    }
    // Colours here are resolved values: a new theme is a new appearance and follows at once.
    if (!sameTheme(current.markdown.theme, props.configuration.markdown.theme)) {
        next.markdown.theme = props.configuration.markdown.theme;
        configurationChanged = true;
    }
    // A new configuration restyles everything; new services alone restyle the text once.
    if (configurationChanged)
        port.setConfiguration(next);
    else if (servicesChanged)
        port.setServices(next);
    if (rawModeChanged) {
        port.clearUndoHistory();
        session.didInitialFormatting = false;
        const Binding<bool> wikiLink = props.isWikiLinkActive;
        port.defer([wikiLink] { wikiLink.set(false); });
    }

    port.setEditable(props.isEditable);
    const auto& theme = port.configuration().markdown.theme;
    port.setCaretColor(props.isEditable ? theme.caret.value_or(theme.bodyText)
                                        : tessaline::Color::rgb(0, 0, 0, 0));

    const bool fontChanged = session.fontName != props.fontName || session.fontSize != props.fontSize;

    // One-shot requests: the one found is handled alone, applied only once and only to its document.
    if (const auto request = props.pendingDirectiveCompletion.get()) {
        if (request->documentId == props.documentId &&
            session.lastAppliedDirectiveCompletionID != request->id) {
            session.lastAppliedDirectiveCompletionID = request->id;
            port.applyDirectiveCompletion(*request);
        }
        clearLater(port, props.pendingDirectiveCompletion, request->id);
        return End::request;
    }
    if (const auto request = props.pendingInlineReplacement.get()) {
        if (request->documentId == props.documentId &&
            session.lastAppliedInlineReplacementID != request->id) {
            session.lastAppliedInlineReplacementID = request->id;
            port.applyInlineReplacement(*request);
        }
        clearLater(port, props.pendingInlineReplacement, request->id);
        return End::request;
    }

    // The echo of the editor's own write, or an unchanged render: nothing to rebuild.
    const QString text = props.text.get();
    if (sameDocument && session.didInitialFormatting && port.lastSyncedText() == text && !fontChanged)
        return End::unchanged;
    if (fontChanged) session.didInitialFormatting = false;

    bool textMatches = false;
    if (!sameDocument) {
        textMatches = text == port.lastSyncedText();
        if (session.documentId) {
            const double y = port.scrollOffset();
            const auto& retained = props.retainedScrollDocumentIds;
            if (!retained || retained->count(*session.documentId))
                session.scrollOffsets[*session.documentId] = y;
            if (props.onPersistScrollOffset) props.onPersistScrollOffset(*session.documentId, y);
        }
        port.leaveDocument(session.documentId);
        session.documentId = props.documentId;
        port.enterDocument(props.documentId);
        session.beginScrollRestore(props.documentId);
        session.didInitialFormatting = false;
        port.scrollTo(0);
    }

    if (fontChanged) port.setFont(props.fontName, props.fontSize);
    session.fontName = props.fontName;
    session.fontSize = props.fontSize;
    if (sameDocument) port.recordUndoBaseline(props.documentId);

    const std::optional<tessaline::Range> selection = port.takeLeftSelection(props.documentId, text);
    port.rebuild(text, selection);
    port.updateContentHeight();

    // Scroll restore: the host's offset first, else the one remembered here.
    if (session.pendingScrollRestoreDocumentId == props.documentId) {
        --session.pendingScrollRestoreAttempts;
        std::optional<double> target;
        if (props.restoreScrollOffset) target = props.restoreScrollOffset(props.documentId);
        if (!target) {
            if (auto it = session.scrollOffsets.find(props.documentId); it != session.scrollOffsets.end())
                target = it->second;
        }
        bool finished = true;
        if (target) {
            port.scrollTo(*target);
            const double height = port.visibleHeight();
            const bool reached = height > 0 && std::abs(port.scrollOffset() - *target) < kRestoreTolerance;
            // Without a height the view is not laid out yet: the scroll area applies the offset itself.
            if (height <= 0) {
                port.scheduleRestore(*target);
            } else if (!reached && (text.isEmpty() || textMatches)) {
                if (session.pendingScrollRestoreAttempts > 0) {
                    session.pendingScrollRestoreDeadline = port.now().addMSecs(kRestoreRetryMs);
                    finished = false;
                }
            }
        }
        if (finished) session.pendingScrollRestoreDocumentId.reset();
    }

    port.reportCodeBlocks();
    port.setCallbacks(props);
    session.didInitialFormatting = true;
    return End::complete;
}
