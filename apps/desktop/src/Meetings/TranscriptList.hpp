// A meeting's transcript as a list: one row per line (speaker, time from the start, wrapping text) and a
// divider at each resume point, the focused line highlighted in place. The list is as tall as its rows;
// the page around it scrolls. The lines' text is selected as text, across words and lines: by dragging,
// shift clicks, double clicks (a word), Ctrl+A, and the shift arrows, Home and End; Ctrl+C or the context
// menu copies it. A selection within one line copies its text; one over several lines copies each line
// with its speaker and time. A drag held past the top or bottom of the page's visible area scrolls the
// page, as a text view does, and the selection follows the pointer. To accessibility the list is a list of
// its rows: a line's text, carrying its identifier ("noteTranscriptLine.mic.42") as the name of its object
// as every control does, and each divider, read as its label ("transcriptResumed").
#pragma once

// moc cannot read the feature library's concepts; it needs none of these declarations.
#ifndef Q_MOC_RUN
#include "Shared/Meeting.hpp"

#include <feature/date.hpp>
#endif

#include <QBasicTimer>
#include <QListView>
#include <QUuid>

#include <optional>
#include <vector>

class TranscriptListModel;
class TranscriptRowDelegate;

class TranscriptListView : public QListView {
    Q_OBJECT

  public:
    enum Role { identifierRole = Qt::UserRole + 1, focusedRole };

    explicit TranscriptListView(QWidget* parent = nullptr);
    void setItems(std::vector<TranscriptItem> items, std::optional<QUuid> focusedLine,
                  const feature::Locale& locale, const feature::Calendar& calendar);

    const std::vector<TranscriptItem>& items() const;
    // The rectangle of a line's row in the list's coordinates; empty when it is not listed.
    QRect lineRect(const QUuid& line) const;
    // The accessibility identifier of each row, in order ("noteTranscriptLine.mic.3", "transcriptResumed").
    QStringList rowIdentifiers() const;
    // The object standing for a row to accessibility, named by its identifier; nothing past the rows.
    QObject* rowElement(int row) const;
    int rowOfElement(const QObject* element) const;
    // A place in the text: a row and a UTF-16 offset in its line's text (0 in a divider).
    struct TextPoint {
        int row = 0;
        int offset = 0;
        friend bool operator==(const TextPoint&, const TextPoint&) = default;
        friend auto operator<=>(const TextPoint&, const TextPoint&) = default;
    };
    // What the copy takes: the selected part of one line, or "Speaker (m:ss): text" for each line of a
    // selection over several; dividers are left out. Empty without a selection.
    QString selectedText() const;
    void copySelection() const;
    void selectAll() override;
    // The selected part of a row's text, as [from, to); empty when the row has none selected.
    std::pair<int, int> selectedRange(int row) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {100, 0}; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    // The text place nearest a point of the viewport.
    TextPoint pointAt(QPoint viewportPoint) const;
    int lineLength(int row) const;
    // Moves the selection's moving end; `extend` keeps its anchor, else the selection collapses there.
    void moveTo(TextPoint to, bool extend);
    TextPoint stepped(TextPoint from, int key) const;
    // One step of a drag held past the visible area: the page scrolls and the selection follows.
    void autoScrollTick();
    // The dividers' resume times, read in the calendar's zone as it is now.
    void relabel();

    TranscriptListModel* model_;
    feature::Locale locale_;
    feature::Calendar calendar_;
    TranscriptRowDelegate* delegate_;
    // The selection runs from the anchor to the moving end; equal ends select nothing.
    TextPoint anchor_;
    TextPoint end_;
    bool dragging_ = false;
    std::vector<QObject*> rowElements_;
    QBasicTimer autoScroll_;
    // Where the drag began and where the pointer is, in the window (the list moves under it).
    QPoint pressAt_;
    QPoint pointerAt_;
};
