// The Markdown editor as a page embeds it: one long-lived widget per pane, given the props of each render
// through apply(). It builds the text view (inside its own scroll area, or as tall as its content for pages
// that scroll themselves), keeps it in step with the props, and takes it down again.
#pragma once

#include "Editor/EditorProps.hpp"
#include "Editor/EditorReconciler.hpp"

#include <QWidget>

#include <memory>

class MarkdownEditorWidget : public QWidget {
    Q_OBJECT

  public:
    explicit MarkdownEditorWidget(EditorProps props, QWidget* parent = nullptr);
    ~MarkdownEditorWidget() override;

    // Brings the editor in step with a new render's props.
    EditorReconciler::End apply(EditorProps props);

    tessaline::MarkdownTextView* textView() const;
    const EditorSession& session() const;
    // How often the text was loaded into the view (a document, text or font change; never an echo).
    int rebuilds() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    struct Stack;

  private:
    void dismantle();

    std::unique_ptr<Stack> stack_;
};
