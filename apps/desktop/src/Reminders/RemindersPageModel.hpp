// What the reminders page shows for one list, computed from the root's data and the feature's state at one
// moment: the title and eyebrow, the first-use and open-page flags, the open rows' order, the sections with
// their blocks and rows, the done section, the undated pointer and the move banner's count. Pure: the page
// builds it afresh at each render and each minute.
#pragma once

#include "Reminders/ReminderRows.hpp"
#include "Reminders/RemindersFeature.hpp"
#include "Shared/Meeting.hpp"
#include "Shared/ReminderGroup.hpp"
#include "Shared/Workspace.hpp"

#include <feature/date.hpp>
#include <feature/identified_array.hpp>

#include <optional>
#include <string>
#include <vector>

// The root's data that the page reads, borrowed for one computation.
struct RemindersPageData {
    const feature::IdentifiedArray<Reminder>& reminders;
    const feature::IdentifiedArray<Suggestion>& suggestions;
    const feature::IdentifiedArray<ReminderListModel>& lists;
    const feature::IdentifiedArray<Team>& teams;
    const feature::IdentifiedArray<Meeting>& meetings;
    const feature::IdentifiedArray<MoveSuggestion>& moveSuggestions;
    const DateComponents& noticeTime;
    const RemindersFeature::State& ui;
    ReminderList list;  // suggestions is shown as All
    // The server refused the reminders' last pull: what is stored shows, with a word that more may lack.
    bool pullRefused = false;
};

struct RemindersPageModel {
    // One open row as the page fills it.
    struct Row {
        ReminderRow::Inputs inputs;
        bool showsDue = true;
        bool showsTeam = true;
    };
    struct Block {
        ReminderGroup::Kind kind;
        std::string label;
        bool isOverdue = false;
        bool isLast = false;
        std::vector<Row> rows;
    };
    struct DoneRow {
        Reminder reminder;
        std::string caption;
    };

    RemindersPageData data;
    feature::Date now;
    feature::Calendar calendar;
    feature::Locale locale;

    // Nothing here, and nothing known to be missing: the page invites a first reminder.
    bool isFirstUse() const;
    bool isReminderOpen() const { return data.ui.expanded.has_value(); }
    // Without the reminder the toast holds as deleted; each as `placed` holds it when it does.
    std::vector<Reminder> pageReminders() const;
    std::vector<Reminder> countedReminders() const;
    std::vector<QUuid> rowOrder() const;
    std::string title() const;
    std::string eyebrow() const;
    std::string listKindTitle() const;

    // The blocks of the shown list; a user list has one unlabelled block.
    std::vector<Block> sections() const;
    std::optional<std::string> emptyText() const;
    std::vector<DoneRow> doneRows() const;  // All and user lists
    std::int64_t undatedCount() const;      // Today only shows it
    std::int64_t moveCount() const;         // user lists only show it
    std::string dayLabel(const DateComponents& day, bool* isOverdue) const;
    std::string teamLabel(const QUuid& teamID) const;

    Row row(const Reminder& reminder, bool showsDue, bool showsTeam) const;
    std::optional<std::string> dueText(const Reminder& reminder, bool showsDue) const;
    std::optional<MovedLabel> movedLabel(const Reminder& reminder) const;  // `go` left empty
    std::string doneCaption(const Reminder& reminder) const;
    std::optional<std::string> composerDue() const;
    std::vector<Team> teamsInOrder() const;
    const Team* team(const QUuid& id) const;

    // The open reminder's page texts.
    std::string openEyebrow(const ReminderEdit& edit) const;
    std::optional<std::string> openNotice(const ReminderEdit& edit) const;
    std::optional<std::string> openSource(const Reminder& reminder) const;

  private:
    ReminderList shown() const;
};
