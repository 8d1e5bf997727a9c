// The application's one way of putting an editable Markdown text on a page (the meeting page's notes and AI
// note, the reminder page's description, the recording page's notes): the editor with the design system's
// colours, its heading, list and paragraph styles, "SF Pro" 14, the placeholder, the text view's
// identifier, and a click target under the text that puts the caret at the end. Its colours are the page's
// in the appearance in effect, and follow the appearance when it changes.
#pragma once

#include "Design/AccessibilityID.hpp"
#include "Design/Appearance.hpp"
#include "Design/TypingFocus.hpp"
#include "Editor/MarkdownEditorWidget.hpp"

#include <QWidget>

#include <optional>

class MarkdownEditor : public QWidget {
    Q_OBJECT

  public:
    struct Inputs {
        Binding<QString> text = Binding<QString>::constant({});
        AccessibilityID id = AccessibilityID::noteNotes;
        // The caller's stable key of the document.
        QString documentID;
        bool isEditable = true;
        std::optional<QString> placeholder;
    };

    explicit MarkdownEditor(Inputs inputs, QWidget* parent = nullptr);
    // The page's next render.
    void render(Inputs inputs);
    // The horizontal text inset (the page's editor margin).
    void setMargin(double margin);
    double margin() const { return margin_; }

    MarkdownEditorWidget* editor() const { return editor_; }
    tessaline::MarkdownTextView* textView() const { return editor_->textView(); }
    // The caret of the text view, for the keyboard's hand-over to the view that replaces this one.
    TypingFocus::Caret caret() const;

    // The room a level-6 heading marker and its gap take in the leading margin; measured once.
    static double markerGutterWidth();
    // The margin of an editor on a page that sets none: min(markerGutterWidth, 32).
    static double defaultMargin();
    static tessaline::EditorConfiguration editorConfiguration(double margin);
    static EditorProps props(const Inputs& inputs, double margin);
    // Every editor's typing not yet written to its text binding is written now, the newest text of each:
    // the quit's look before it takes the edits that wait.
    static void handOverTyping();

  private:
    void applyProps();

    Inputs inputs_;
    double margin_;
    // The appearance the palette and the props' colours were made for.
    ColorScheme scheme_;
    MarkdownEditorWidget* editor_;
};

// The editor widened by its margin on both sides of the page column, so that its text lines up with the
// column while heading markers hang in the margin. It takes the page's whole width and sets the margin from
// it: min(max((W - 704) / 2, 0) + 32, markerGutterWidth).
class MarginEditor : public QWidget {
    Q_OBJECT

  public:
    explicit MarginEditor(MarkdownEditor* editor, QWidget* parent = nullptr);
    MarkdownEditor* editor() const { return editor_; }
    static double marginFor(int pageWidth);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QRect editorRect(int width) const;
    MarkdownEditor* editor_;
};
