// The heading of a meeting's group of suggestions (title, when and where, "Open note", "Accept all" from two
// suggestions on) and the row of one suggestion (title and due line, the quoted transcript lines, the list
// menu, Dismiss and Accept). Both draw their inputs and call closures.
#pragma once

#include "Design/Motion.hpp"
#include "Shared/Meeting.hpp"
#include "Shared/Reminder.hpp"
#include "Shared/ReminderListModel.hpp"
#include "Shared/Workspace.hpp"

#include <QToolButton>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class GroupOrigin : public QWidget {
  public:
    struct Place {
        std::string name;
        std::optional<std::uint32_t> color;
        std::optional<Team> team;
    };
    struct Inputs {
        std::string title;
        std::optional<std::string> moment;
        std::optional<Place> place;
        std::int64_t count = 0;
        std::optional<QUuid> meetingID;
    };

    GroupOrigin(const Inputs& inputs, std::function<void()> openNote, std::function<void()> acceptAll,
                QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The quoted transcript lines: one button that opens the meeting at the quote and reports hover.
class QuoteBlock : public QWidget {
  public:
    QuoteBlock(const std::vector<TranscriptEntry>& lines, bool isHovered, std::function<void(bool)> hover,
               std::function<void()> open, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool hovered_;
    std::function<void(bool)> hover_;
    std::function<void()> open_;
};

// The list a suggestion is filed into, as a plain label that opens a menu of the lists and "No list". A
// proposed new list shows only in the label.
class SuggestedListPill : public QToolButton {
  public:
    SuggestedListPill(const std::optional<ReminderListModel>& list,
                      const std::optional<std::string>& proposed, const std::vector<ReminderListModel>& lists,
                      std::function<void(std::optional<QUuid>)> pick, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QString label() const { return text_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<QColor> dot_;
    QString text_;
};

class SuggestionRow : public QWidget {
  public:
    struct Inputs {
        Suggestion suggestion;
        std::string due;
        std::optional<Team> team;
        std::optional<ReminderListModel> list;
        std::optional<std::string> proposed;
        std::vector<ReminderListModel> lists;
        std::vector<TranscriptEntry> quotes;
        bool isQuoteHovered = false;
    };
    struct Actions {
        std::function<void(std::optional<QUuid>)> pickList;
        std::function<void(bool)> hoverQuote;
        std::function<void()> openQuote;
        std::function<void()> open;
        std::function<void()> dismiss;
        std::function<void()> accept;
    };

    SuggestionRow(const Inputs& inputs, Actions actions, QWidget* parent = nullptr);

    SuggestedListPill* pill() const { return pill_; }
    // Takes over from `previous`, the row this one replaces, whose pill showed another list: a picture of
    // the old pill fades out where it stood while this row's pill fades in, and takes no clicks meanwhile;
    // the keyboard focus on the old pill goes to the new one.
    void replacePill(const SuggestionRow& previous, const Motion::Timing& timing);

  private:
    SuggestedListPill* pill_;
};
