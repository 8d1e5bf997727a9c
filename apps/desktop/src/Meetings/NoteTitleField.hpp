// A note's title as a borderless field that wraps: one line, growing to a second as the title gets longer;
// a title longer still scrolls inside the two lines while it is edited, and ends its second line with an
// ellipsis otherwise. A title is one paragraph, so Return adds no line
// break (it reports `returnPressed`) and a pasted text's breaks become spaces. `textEdited` reports the
// person's edits only, never a text set by the program.
#pragma once

#include <QTextEdit>

class NoteTitleField : public QTextEdit {
    Q_OBJECT
  public:
    explicit NoteTitleField(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    // Sets the text when it differs; the caret and selection stay when it does not.
    void setText(const QString& text);
    // The number of lines the title takes at the current width (1 or 2 as shown, more when it scrolls).
    int lineCount() const;

    static constexpr int kMaximumLines = 2;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void textEdited(const QString& text);
    void returnPressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int shownHeight() const;
    void fitHeight();

    bool settingText_ = false;
};
