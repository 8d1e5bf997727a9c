// The offers above the suggestion groups: a card that proposes a new list, and a card that proposes moving
// some reminders into an existing list, with "Keep" per reminder. Both draw their inputs and call closures.
#pragma once

#include "Reminders/SuggestionGroups.hpp"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class PaintedButton;
class QVBoxLayout;
class RemindersPageMotion;
class RollingText;
class ThemeLabel;

class NewListCard : public QWidget {
  public:
    NewListCard(const ListSuggestion& offer, std::function<void()> accept, std::function<void()> dismiss,
                QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Its rows are kept by move and re-rendered in place; while the card is shown a row that comes slides in
// from the leading edge and one that goes slides back out, each fading, one after another (0.04 s apart);
// under reduced motion they only fade. The number of the button that moves them all rolls to its new value.
class MovesCard : public QWidget {
  public:
    // `reducesMotion`: whether changes should only fade; when empty, the desktop's wish (Appearance).
    MovesCard(const ReminderListModel& list, const std::vector<MoveItem>& items,
              std::function<void(QUuid)> keep, std::function<void()> acceptAll, std::function<void()> dismiss,
              std::function<bool()> reducesMotion = {}, QWidget* parent = nullptr);

    // Shows `items` of `list`: the rows of the moves shown before stay.
    void render(const ReminderListModel& list, const std::vector<MoveItem>& items);
    bool isMoving() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* rowFor(const MoveItem& item);

    std::function<void(QUuid)> keep_;
    std::function<bool()> reducesMotion_;
    RemindersPageMotion* motion_;
    QVBoxLayout* rows_;
    PaintedButton* moveAll_;
    RollingText* count_;  // the number in "Move the %lld"
    ThemeLabel* name_;
    std::optional<ReminderListModel> list_;
    std::vector<MoveItem> items_;
    std::map<QUuid, std::pair<MoveItem, QPointer<QWidget>>> rowViews_;
};
