// A note's title as a borderless field that wraps: one line, growing to a second as the title gets longer;
// a title longer still scrolls inside the two lines while it is edited, and ends its second line with an
// ellipsis otherwise. A title is one paragraph, so Return adds no line
// break (it reports `returnPressed`) and a pasted text's breaks become spaces. `textEdited` reports the
// person's edits only, never a text set by the program.
//
// The whole title is kept, but the document holds only a window of it (a few thousand characters around the
// caret, from the start while the field is away from the keyboard), so a title of any length costs its
// window to lay out, to open and to edit. The window moves when the caret comes near an edge with more
// title beyond it; Ctrl+Home and Ctrl+End go to the title's own ends, and a select-all takes the whole
// title (copied, cut or replaced in full). A move of the window or a paste longer than it starts a new undo
// history.
#pragma once

#include <QTextEdit>

class NoteTitleField : public QTextEdit {
    Q_OBJECT
  public:
    explicit NoteTitleField(QWidget* parent = nullptr);

    // The whole title.
    QString text() const;
    // Sets the text when it differs; the caret and selection stay when it does not.
    void setText(const QString& text);
    // The number of lines the title takes at the current width (1 or 2 as shown, more when it scrolls).
    int lineCount() const;
    // The caret's place in the whole title.
    qsizetype caretPosition() const;
    void setCaretPosition(qsizetype position);

    static constexpr int kMaximumLines = 2;
    // The characters the document holds around the caret; it moves within `kEdge` of an edge.
    static constexpr qsizetype kWindow = 2048;
    static constexpr qsizetype kEdge = 256;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void textEdited(const QString& text);
    void returnPressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool hasHidden() const { return !head_.isEmpty() || !tail_.isEmpty(); }
    qsizetype documentLength() const;
    // Whether the selection covers the document (the window of the title it holds), which is not empty.
    bool selectsWholeDocument() const;
    // Puts the window of `full` around `caret` (and `anchor`, as far as it reaches) into the document.
    void showAround(const QString& full, qsizetype caret, qsizetype anchor);
    void moveWindowIfNeeded();
    void selectWholeTitle();
    int shownHeight() const;
    void fitHeight();

    QString head_;  // the title before the document's text
    QString tail_;  // and after it
    bool settingText_ = false;
    bool wholeSelected_ = false;  // a select-all of a title longer than the window
    bool moveQueued_ = false;
};
