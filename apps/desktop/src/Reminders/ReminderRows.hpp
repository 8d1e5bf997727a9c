// The lines of the reminders screen: an open reminder with its circle, title and chips; a completed one; the
// "New reminder" button line; and the bell-and-text notice line. They render what they are given and report
// clicks and hover through closures; hover and selection live with the parent.
#pragma once

#include "Shared/Reminder.hpp"
#include "Shared/ReminderListModel.hpp"
#include "Shared/Workspace.hpp"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class ReminderCircle;

struct ReminderHover;

// What an open row says right after its reminder moved away.
struct MovedLabel {
    std::string text;
    std::optional<std::string> link;
    std::function<void()> go;
};

class ReminderRow : public QWidget {
  public:
    struct Inputs {
        Reminder reminder;
        std::optional<std::string> due;
        bool isOverdue = false;
        std::optional<Team> team;
        std::optional<std::string> source;
        std::optional<ReminderListModel> list;
        bool isDone = false;
        std::optional<MovedLabel> moved;
        bool isSelected = false;
        bool isHighlighted = false;
        bool isHovered = false;
        bool isCircleHovered = false;
    };
    // The reminder's row (false) or circle (true), and whether the pointer is now inside.
    using Hover = std::function<void(bool circle, bool inside)>;

    ReminderRow(Inputs inputs, Hover hover, std::function<void()> complete, std::function<void()> open,
                QWidget* parent = nullptr);

    const Inputs& inputs() const { return inputs_; }
    ReminderCircle* circle() const { return circle_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Inputs inputs_;
    Hover hover_;
    ReminderCircle* circle_;
};

class DoneReminderRow : public QWidget {
  public:
    DoneReminderRow(const Reminder& reminder, const std::string& caption, std::function<void()> reopen,
                    QWidget* parent = nullptr);
};

class NewReminderRow : public QWidget {
  public:
    explicit NewReminderRow(std::function<void()> action, QWidget* parent = nullptr);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<void()> action_;
};

class NoticeLine : public QWidget {
  public:
    explicit NoticeLine(const std::string& text, QWidget* parent = nullptr);
};
