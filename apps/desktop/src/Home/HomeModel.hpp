// What the home, folder and search pages show, as values: the greeting and the date line, the count texts
// and the captions of the pending-reminder cards, the list chips, the day sections, the folder page's card
// and people, which body the search page shows, and each page's slice of the root's state (computed by the
// root). Pure functions; the pages only draw them.
#pragma once

#include "Meetings/MeetingListModel.hpp"
#include "Meetings/MeetingSections.hpp"
#include "Shared/ReminderCounts.hpp"
#include "Shared/ReminderListModel.hpp"
#include "Shared/SyncValues.hpp"
#include "Shared/Workspace.hpp"

#include <feature/date.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace HomeTexts {

// "Good morning" (5 to 11 h), "Good afternoon" (12 to 17 h) or "Good evening", with ", " and the first word
// of the name when the name has one.
std::string greeting(const std::optional<std::string>& name, feature::Date now, const feature::Calendar& calendar);
// The first white-space-separated word of the name; none when there is no word.
std::optional<std::string> firstName(const std::optional<std::string>& name);
// The weekday, the day and the month (wide forms) in the locale's order: "Monday, December 15".
std::string homeDateLine(feature::Date now, const feature::Calendar& calendar, const feature::Locale& locale);

// The main count alone, or with " · " and the localised secondary count once that is at least 1.
std::string todayCaption(const ReminderCounts& counts);
std::string scheduledCaption(const ReminderCounts& counts);
std::string suggestionsCaption(const ReminderCounts& counts);

}  // namespace HomeTexts

// One of the three ticket cards of the pending-reminders block.
struct PendingCard {
    std::string title;
    std::string caption;
    std::uint32_t color = 0;
    bool sparkle = false;  // the suggestions' star instead of the circle
    ReminderList list;
    friend bool operator==(const PendingCard&, const PendingCard&) = default;
};
// Today and Scheduled, and Suggestions once there is at least one suggestion.
std::vector<PendingCard> pendingCards(const ReminderCounts& counts);

// One chip below the cards: a list of the person's with its open reminders, or a list a suggestion offers.
struct HomeListChip {
    enum class Kind { list, suggested };
    Kind kind = Kind::list;
    ReminderListModel list;      // of `list`
    std::int64_t open = 0;       // of `list`
    ListSuggestion suggestion;   // of `suggested`

    // The lists by position, equal positions by name in plain character order (stable), each with the open
    // reminders that name it; then the suggested lists in their order.
    static std::vector<HomeListChip> make(const std::vector<ReminderListModel>& lists,
                                          const std::vector<Reminder>& reminders,
                                          const std::vector<ListSuggestion>& suggestions);

    QUuid id() const { return kind == Kind::list ? list.id : suggestion.id; }
    std::string name() const { return kind == Kind::list ? list.name : suggestion.name; }
    // The open count in plain digits, or the localised "suggested".
    std::string detail() const;
    // What a click opens: the list, or the suggestions.
    ReminderList opens() const;
    // "homeReminderCard.list.<id>" for a list; a suggested chip has none.
    std::optional<std::string> identifier() const;

    friend bool operator==(const HomeListChip&, const HomeListChip&) = default;
};
struct MeetingSectionModel {
    feature::Date day;
    std::string heading;  // before the upper-case style
    std::vector<MeetingRowInputs> rows;
};
// The folder page's card and people.
struct FolderPageModel {
    Folder folder;
    std::optional<Team> team;
    std::vector<Meeting> notes;
    std::string countLine;          // "%lld notes · %@", before the upper-case style
    bool darkText = false;          // the card's text is dark on 0xD9A400 only
    std::string peopleLabel;        // the members' names joined by ", "
    bool offersDelete = false;      // "Delete folder": the person owns the folder's team
};

enum class SearchBody { hint, nothingFound, results };
SearchBody searchBody(const std::string& query, std::size_t results);

// What the home page shows of the root's state.
struct HomeSlice {
    std::vector<NoteMenuTeam> noteTeams;  // the new-note menu
    bool newNoteEnabled = false;
    // The banners' inputs.
    bool sessionEnded = false;
    client_core::RemoteStatus remoteStatus = client_core::RemoteStatus::Available;
    bool syncDiskFull = false;
    std::vector<client_core::PulledList> refusedBanners;  // the refused lists a banner names, in order
    std::optional<QString> readyVersion;                  // an update waiting for a restart
    std::optional<std::string> name;                      // the person's, for the greeting
    bool pending = false;                                 // open reminders or suggestions
    ReminderCounts counts;
    std::vector<HomeListChip> chips;
    std::optional<QUuid> hoveredChip;
    feature::IdentifiedArray<Meeting> meetings;
    MeetingSections::RowInputs rows;
    bool reading = false;  // the launch still reads the store
    bool loading = false;  // the first sync is awaited
    bool refused = false;  // the server's list of notes was refused
};

// What a folder's page shows of the root's state.
struct FolderSlice {
    FolderPageModel page;
    MeetingSections::RowInputs rows;
    bool newNoteEnabled = false;
};

// What the search page shows of the root's state.
struct SearchSlice {
    std::string query;
    feature::IdentifiedArray<Meeting> meetings;
    MeetingSections::RowInputs rows;
    bool newNoteEnabled = false;
};
