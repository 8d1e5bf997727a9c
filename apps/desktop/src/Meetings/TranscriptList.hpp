// A meeting's transcript as a list: one row per line (speaker, time from the start, wrapping text) and a
// divider at each resume point, the focused line highlighted in place. The list is as tall as its rows;
// the page around it scrolls. Lines can be selected (click, shift and control clicks, Ctrl+A) and their text
// copied with Ctrl+C or the context menu.
#pragma once

// moc cannot read the feature library's concepts; it needs none of these declarations.
#ifndef Q_MOC_RUN
#include "Meetings/Meeting.hpp"

#include <feature/date.hpp>
#endif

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
    // The text of the selected lines in transcript order, one per line; dividers are left out.
    QString selectedText() const;
    void copySelection() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {100, 0}; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    TranscriptListModel* model_;
    TranscriptRowDelegate* delegate_;
};
