// The small controls of a page that lists meetings: the "New note" button with its menu of teams and folders,
// the suggestions chip of a meeting row and the place label of a row. Each draws what it was last given and
// calls its callbacks; none keeps state of its own.
#pragma once

#include "Meetings/MeetingListModel.hpp"
#include "Shared/Workspace.hpp"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <vector>

class QMenu;

// What the "New note" button asks for: a note (a click), or a note in a team or folder (its menu).
struct NewNoteActions {
    std::function<void()> tapped;
    std::function<void(const NotePlace&)> started;
};

// The capsule "New note" button. With a menu it offers a new note in any team or folder through its context
// menu, which stays available while the button is disabled.
class NewNoteButton : public QAbstractButton {
  public:
    NewNoteButton(NewNoteActions actions, bool withMenu, QWidget* parent = nullptr);

    // The teams of the menu, and whether the button takes clicks (not while sign-in is presented).
    void render(std::vector<NoteMenuTeam> teams, bool enabled);
    // The menu as it would open now; its owner deletes it.
    QMenu* makeMenu() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    NewNoteActions actions_;
    bool withMenu_;
    std::vector<NoteMenuTeam> teams_;
};

// Holds the "New note" button and carries its context menu, which a disabled button would not receive.
class NewNoteControl : public QWidget {
  public:
    NewNoteControl(NewNoteActions actions, bool withMenu, QWidget* parent = nullptr);
    NewNoteButton* button() const { return button_; }

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    NewNoteButton* button_;
    bool withMenu_;
};

// The star, "%lld reminders" and a chevron on an accent capsule.
class SuggestionsChip : public QAbstractButton {
  public:
    explicit SuggestionsChip(std::function<void()> action, QWidget* parent = nullptr);
    void setCount(std::int64_t count);
    std::int64_t count() const { return count_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    std::int64_t count_ = 0;
    QString text_;
};

// A row's place: the folder's dot and text, or a lock and a text.
class PlaceLabel : public QWidget {
  public:
    explicit PlaceLabel(QWidget* parent = nullptr);
    void render(const RowPlaceLabel& label);
    const RowPlaceLabel& label() const { return label_; }

    QSize sizeHint() const override;
    // Its mark and an ellipsis: the name gives way to a longer title beside it.
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    RowPlaceLabel label_;
};
