// What keeping an editor in step with its props needs of the text view stack: each operation changes only
// the view, and the reconciler decides when to call it.
#pragma once

#include "Editor/EditorProps.hpp"

#include <QDateTime>

#include <functional>
#include <optional>

class TextViewPort {
  public:
    virtual ~TextViewPort() = default;

    // False once the text view is gone: nothing is applied then.
    virtual bool hasTextView() const = 0;
    virtual void applyHeader(QWidget* header, double collapsedHeight, bool expanded, bool snap) = 0;
    // Carried out once the text view is shown in a window.
    virtual void requestFocus(bool focused) = 0;
    // Paste handler, file drop, cursor exclusion and placeholder.
    virtual void setInputs(const EditorProps& props) = 0;

    virtual bool fitsContent() const = 0;
    virtual void setFitsContent(bool fits) = 0;
    virtual EditorProps::Scrollers scrollers() const = 0;
    virtual void setScrollers(const EditorProps::Scrollers& scrollers) = 0;
    // Measures the content again and keeps the scroll offset within it.
    virtual void updateContentHeight() = 0;

    virtual const tessaline::EditorConfiguration& configuration() const = 0;
    // Restyles the whole text with the new configuration, keeping the text and selection.
    virtual void setConfiguration(const tessaline::EditorConfiguration& configuration) = 0;
    // Takes new services (the host's answers changed) and restyles the whole text once.
    virtual void setServices(const tessaline::EditorConfiguration& from) = 0;
    // Empties the undo history of the current document.
    virtual void clearUndoHistory() = 0;
    virtual void setEditable(bool editable) = 0;
    virtual void setCaretColor(const tessaline::Color& color) = 0;
    virtual void applyInlineReplacement(const tessaline::InlineReplacementRequest& request) = 0;
    virtual void applyDirectiveCompletion(const tessaline::DirectiveCompletionRequest& request) = 0;

    // The stored text last written to the host or loaded.
    virtual QString lastSyncedText() const = 0;
    // Leaves a document: ends undo coalescing, keeps its undo baseline and its selection with the text.
    virtual void leaveDocument(const std::optional<QString>& documentId) = 0;
    // Makes `documentId` the current document of the undo histories and drops per-document overlays.
    virtual void enterDocument(const QString& documentId) = 0;
    virtual void recordUndoBaseline(const QString& documentId) = 0;
    // The selection a document was left with, when its text is still `text`; taken once.
    virtual std::optional<tessaline::Range> takeLeftSelection(const QString& documentId,
                                                              const QString& text) = 0;
    virtual void setFont(const QString& name, double size) = 0;
    virtual void rebuild(const QString& storageText, std::optional<tessaline::Range> selection) = 0;

    virtual double scrollOffset() const = 0;
    virtual void scrollTo(double y) = 0;
    // The visible height of the scrolled area; 0 before it is laid out.
    virtual double visibleHeight() const = 0;
    // An offset to apply once the scrolled area is laid out (nothing when the view fits its content).
    virtual void scheduleRestore(double y) = 0;

    virtual void setCallbacks(const EditorProps& props) = 0;
    virtual void reportCodeBlocks() = 0;
    // Runs after the current apply, in the order queued.
    virtual void defer(std::function<void()> work) = 0;
    virtual QDateTime now() const = 0;
};
