// The offers above the suggestion groups: a card that proposes a new list, and a card that proposes moving
// some reminders into an existing list, with "Keep" per reminder. Both draw their inputs and call closures.
#pragma once

#include "Reminders/SuggestionGroups.hpp"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <vector>

class NewListCard : public QWidget {
  public:
    NewListCard(const ListSuggestion& offer, std::function<void()> accept, std::function<void()> dismiss,
                QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class MovesCard : public QWidget {
  public:
    MovesCard(const ReminderListModel& list, const std::vector<MoveItem>& items,
              std::function<void(QUuid)> keep, std::function<void()> acceptAll, std::function<void()> dismiss,
              QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
