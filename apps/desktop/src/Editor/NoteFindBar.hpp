// The find bar of a note: Ctrl+F in the text opens it over the editor's scrolled area (top right); typing
// finds as it goes, without case or accents, and says how many matches there are; Return or F3 goes to the
// next match, Shift+Return or Shift+F3 to the previous one, both round the end; Escape closes it, clears
// the marks and gives the keyboard back to the text with the current match selected. The editor's own find
// engine finds and paints the matches; the bar holds only the query and which match is current.
#pragma once

#include <tessaline/text_range.hpp>

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;

namespace tessaline {
class MarkdownTextView;
}

class NoteFindBar : public QWidget {
    Q_OBJECT
  public:
    // Ctrl+F in `view` opens a bar for it from now on; the bar is made on the first Ctrl+F.
    static void attach(tessaline::MarkdownTextView* view);

    NoteFindBar(tessaline::MarkdownTextView* view, QWidget* host);

    // Shows the bar with the keyboard in its field, the query selected.
    void open();
    void dismiss();
    void next();
    void previous();

    qsizetype matchCount() const { return static_cast<qsizetype>(matches_.size()); }
    // The current match's index, or -1 with none.
    qsizetype current() const { return current_; }
    QString countText() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void search(bool fromCaret);
    void step(int by);
    void highlight(qsizetype index);
    void place();

    QPointer<tessaline::MarkdownTextView> view_;
    QWidget* host_;
    QLineEdit* field_;
    QLabel* count_;
    std::vector<tessaline::Range> matches_;
    qsizetype current_ = -1;
};
